// An empty program: main runs off its end, which returns 0.
int main(){}
