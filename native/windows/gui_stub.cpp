// A do-nothing Windows GUI program, linked with the executable's Windows link
// settings and resources so the build can check what the linker writes into
// the image header. It is never shipped.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return 0; }
