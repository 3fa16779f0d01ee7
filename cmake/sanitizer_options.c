// Sanitizer builds only: the runtime's defaults for every program (the environment's options
// still come on top).
//
// intercept_tls_get_addr=0: the runtime's __tls_get_addr interceptor takes a dynamic TLS block
// that begins 16 bytes past a page boundary for a block of an old C library with a two-word
// header in front, and reads the heap chunk's own header as that block's start and size. This C
// library allocates the blocks with malloc, so where one lands depends on every allocation
// before it: in some runs the main thread's block of the GL driver's shader compiler lands
// there, LeakSanitizer's tracer scans a range starting near 0 and crashes ("DTLS 11 at
// 0x0000000012a2-0x0018000023a4", "Tracer caught signal 11"), and the process's leak check
// never runs. Without the interceptor the blocks are scanned as what they are, heap chunks
// reached through the thread's block vector.
const char* __asan_default_options(void);

const char* __asan_default_options(void) { return "intercept_tls_get_addr=0"; }
