// The replay tool: runs the game headless from an input script.
int main() { return 0; }
