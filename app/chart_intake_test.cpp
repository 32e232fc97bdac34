#include "testing/qt/qt_test.h"
