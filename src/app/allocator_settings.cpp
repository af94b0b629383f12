// jemalloc reads this at its start. By default it gives each of the program's threads its own arena
// (32 on eight cores), and the pages one thread frees, such as a catalogue released on the thread pool,
// stay with that arena while another thread maps new ones for the next read. Two arenas let the
// threads reuse each other's freed pages, which keeps about 6 MB less resident at no cost in CPU.
extern "C" const char *malloc_conf = "narenas:2";
