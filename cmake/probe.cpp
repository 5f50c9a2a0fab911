// The link probe of a system library: nothing but the library itself, linked whole (CMakeLists.txt).
int main() { return 0; }
