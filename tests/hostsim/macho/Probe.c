/* A bundle of our own, linked by ld64.lld as the plugin is, for the Mach-O
   loader's test: exports sharing a prefix, an import called through its stub
   (bound lazily), one read through the GOT (bound at once), and a pointer
   in __data that only a rebase makes right. */
int probe_twice(int value);
extern int probe_value;

static int seven = 7;
static int* volatile where = &seven;

__attribute__((visibility("default"))) int ProbeAnswer(void) { return 42; }
__attribute__((visibility("default"))) int ProbeCall(int value) { return probe_twice(value) + 1; }
__attribute__((visibility("default"))) int ProbeRead(void) { return probe_value; }
__attribute__((visibility("default"))) int ProbeIndirect(void) { return *where; }
