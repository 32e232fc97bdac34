// Starts and ends at once with exit code 0, doing nothing.
int main(){}
