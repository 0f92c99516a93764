// The diary takes no arguments; everything it keeps lives in the current directory.
int main() { return 0; }
