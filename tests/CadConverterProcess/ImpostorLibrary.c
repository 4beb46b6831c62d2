/* A shared library that is not the toolkit: it exports no A3DGetProcAddress. */
int KorvaneImpostorLibrary(void) { return 1; }
