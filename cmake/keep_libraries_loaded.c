// Sanitizer builds only: dlclose does nothing, so every library loaded at run time (the GL
// driver above all) stays mapped until the process ends. LeakSanitizer checks at exit; a
// library unloaded before then takes its globals out of the scan, so what they still point to
// reads as leaked, from an "<unknown module>" that no suppression can name.
int dlclose(void* handle);

int dlclose(void* handle) {
  (void)handle;
  return 0;
}
