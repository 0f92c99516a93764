/* A program that does nothing: the floor of starting a process, built like the diary. */
int main(void) { return 0; }
