// The program's wide-character entry; linked into the program itself only.
#include "afx_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) { return AfxWinMain(instance); }
