/* Preloaded into the X11 tests of the sanitizer runs only: libraries stay loaded, so the leak
   checker can still name Mesa's driver (which is unloaded when a display closes) and its
   suppressions by library name apply. */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
