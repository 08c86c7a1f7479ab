// SPDX-License-Identifier: MIT
/* Preloaded into the viewer by the soak (LD_PRELOAD): counts the program's own
 * heap, the blocks that the main executable's code asks for (malloc and its
 * kin, and operator new, which is taken here so that its caller is the
 * program and not libstdc++), and frees them again, while every block goes on
 * to glibc's allocator unchanged. What the driver, SDL, Xlib or libstdc++
 * allocate has its caller in their own library and is not counted: Mesa
 * compiling a new variant moves the process's memory, never this count.
 *
 * At each SDL_GL_SwapBuffers, the end of one of the program's frames, the
 * count is published in the file that ORVANE_OWN_HEAP names (see
 * tests/testkit/own_heap.py for its layout), under a sequence number that is
 * odd while it is written. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

// glibc's allocator under its own names, reached without dlsym (which allocates).
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

// The published record, in 64-bit words.
enum { magic, sequence, frames, frame_bytes, frame_blocks, own_allocations, process_heap, untracked, words };
static const uint64_t record_magic = 0x31504145484e574full; // "OWNHEAP1"
static uint64_t local_record[words];
static uint64_t* record = local_record;

// The program's live blocks: open addressing, linear probing, deletion by backward shift.
enum { table_bits = 18, table_size = 1 << table_bits };
struct block {
    uintptr_t address;
    size_t size;
};
static struct block* table;
static size_t live_blocks, live_bytes;
static uint64_t allocations, lost; // blocks counted, blocks the full table could not hold
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static uintptr_t own_start, own_end; // the main executable's code

static size_t slot_of(uintptr_t address)
{
    return (size_t)(((address >> 4) * 0x9e3779b97f4a7c15ull) >> (64 - table_bits));
}

static int find_main_code(struct dl_phdr_info* info, size_t size, void* data)
{
    (void)size;
    (void)data;
    // The first object is the main program.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* h = &info->dlpi_phdr[i];
        if (h->p_type != PT_LOAD || !(h->p_flags & PF_X)) continue;
        const uintptr_t start = info->dlpi_addr + h->p_vaddr, end = start + h->p_memsz;
        if (!own_start || start < own_start) own_start = start;
        if (end > own_end) own_end = end;
    }
    return 1;
}

__attribute__((constructor)) static void start(void)
{
    table =
        mmap(NULL, sizeof(struct block) * table_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (table == MAP_FAILED) table = NULL;
    dl_iterate_phdr(find_main_code, NULL);
}

// The record in the file that ORVANE_OWN_HEAP names, made at the first frame's end: the tools a test runs
// with the same environment (xdotool) never swap, so they never touch it.
static void publish(void)
{
    const char* path = getenv("ORVANE_OWN_HEAP");
    if (path) {
        const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0 && ftruncate(fd, 4096) == 0) {
            void* shared = mmap(NULL, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (shared != MAP_FAILED) record = shared;
        }
        if (fd >= 0) close(fd);
    }
    __atomic_store_n(&record[magic], record_magic, __ATOMIC_RELEASE);
}

static int own(const void* caller)
{
    return table && (uintptr_t)caller >= own_start && (uintptr_t)caller < own_end;
}

static void add(void* p, size_t size)
{
    pthread_mutex_lock(&lock);
    ++allocations;
    if (live_blocks + 1 >= table_size / 2) {
        ++lost;
    } else {
        size_t i = slot_of((uintptr_t)p);
        while (table[i].address) i = (i + 1) & (table_size - 1);
        table[i].address = (uintptr_t)p;
        table[i].size = size;
        ++live_blocks;
        live_bytes += size;
    }
    pthread_mutex_unlock(&lock);
}

static void drop(void* p)
{
    if (!table || !p) return;
    pthread_mutex_lock(&lock);
    size_t i = slot_of((uintptr_t)p);
    while (table[i].address && table[i].address != (uintptr_t)p) i = (i + 1) & (table_size - 1);
    if (table[i].address) {
        --live_blocks;
        live_bytes -= table[i].size;
        // Moves later entries of the run back into the hole, so that no search stops early.
        size_t hole = i;
        for (size_t j = (i + 1) & (table_size - 1); table[j].address; j = (j + 1) & (table_size - 1)) {
            const size_t home = slot_of(table[j].address);
            if (((j - home) & (table_size - 1)) >= ((j - hole) & (table_size - 1))) {
                table[hole] = table[j];
                hole = j;
            }
        }
        table[hole].address = 0;
    }
    pthread_mutex_unlock(&lock);
}

static void* counted(void* p, size_t size, const void* caller)
{
    if (p && own(caller)) add(p, size);
    return p;
}

void* malloc(size_t size)
{
    return counted(__libc_malloc(size), size, __builtin_return_address(0));
}

void* calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size), count * size, __builtin_return_address(0));
}

void* realloc(void* p, size_t size)
{
    void* moved = __libc_realloc(p, size);
    if (moved || size == 0) drop(p);
    return counted(moved, size, __builtin_return_address(0));
}

void free(void* p)
{
    drop(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size), size, __builtin_return_address(0));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size), size, __builtin_return_address(0));
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return 22; // EINVAL
    void* p = counted(__libc_memalign(alignment, size), size, __builtin_return_address(0));
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}

/* operator new in its forms. On failure the real one runs, for its new-handler
 * and its exception (or its null); what it then gets is not counted. */
typedef void* (*plain_new)(size_t);
typedef void* (*aligned_new)(size_t, size_t);

static void* new_or_real(void* p, size_t size, const void* caller, const char* name, size_t alignment, int aligned)
{
    if (p) return counted(p, size, caller);
    void* real = dlsym(RTLD_NEXT, name);
    return aligned ? ((aligned_new)real)(size, alignment) : ((plain_new)real)(size);
}

void* _Znwm(size_t size)
{
    return new_or_real(__libc_malloc(size ? size : 1), size, __builtin_return_address(0), "_Znwm", 0, 0);
}

void* _Znam(size_t size)
{
    return new_or_real(__libc_malloc(size ? size : 1), size, __builtin_return_address(0), "_Znam", 0, 0);
}

void* _ZnwmRKSt9nothrow_t(size_t size, const void* tag)
{
    (void)tag;
    return counted(__libc_malloc(size ? size : 1), size, __builtin_return_address(0));
}

void* _ZnamRKSt9nothrow_t(size_t size, const void* tag)
{
    (void)tag;
    return counted(__libc_malloc(size ? size : 1), size, __builtin_return_address(0));
}

void* _ZnwmSt11align_val_t(size_t size, size_t alignment)
{
    return new_or_real(__libc_memalign(alignment, size ? size : 1), size, __builtin_return_address(0),
                       "_ZnwmSt11align_val_t", alignment, 1);
}

void* _ZnamSt11align_val_t(size_t size, size_t alignment)
{
    return new_or_real(__libc_memalign(alignment, size ? size : 1), size, __builtin_return_address(0),
                       "_ZnamSt11align_val_t", alignment, 1);
}

void* _ZnwmSt11align_val_tRKSt9nothrow_t(size_t size, size_t alignment, const void* tag)
{
    (void)tag;
    return counted(__libc_memalign(alignment, size ? size : 1), size, __builtin_return_address(0));
}

void* _ZnamSt11align_val_tRKSt9nothrow_t(size_t size, size_t alignment, const void* tag)
{
    (void)tag;
    return counted(__libc_memalign(alignment, size ? size : 1), size, __builtin_return_address(0));
}

// The end of a frame: publishes the count, then shows the frame.
void SDL_GL_SwapBuffers(void)
{
    static void (*real)(void);
    if (!real) {
        real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
        publish();
    }
    const uint64_t seq = record[sequence];
    __atomic_store_n(&record[sequence], seq + 1, __ATOMIC_RELEASE);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    pthread_mutex_lock(&lock);
    record[frame_bytes] = live_bytes;
    record[frame_blocks] = live_blocks;
    record[own_allocations] = allocations;
    record[untracked] = lost;
    pthread_mutex_unlock(&lock);
    const uint64_t frame = record[frames] + 1;
    // The whole process's heap in use, for the record beside the program's own (every 64th frame).
    if (frame % 64 == 1) {
        const struct mallinfo2 info = mallinfo2();
        record[process_heap] = info.uordblks + info.hblkhd;
    }
    record[frames] = frame;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&record[sequence], seq + 2, __ATOMIC_RELEASE);
    real();
}
