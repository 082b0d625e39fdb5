/* Routines that the foreign-call script cases call through 呼び出せ. */
#undef NDEBUG /* the assertion below must be checked in every build */
#define _GNU_SOURCE
#include <assert.h>
#include <dlfcn.h>
#include <ctype.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

int add_two(int a, int b)
{
    return a + b;
}

int increment(int *value)
{
    *value += 1;
    return *value;
}

int upcase(char *text)
{
    int n = 0;
    for (; text[n]; ++n)
        text[n] = (char)toupper((unsigned char)text[n]);
    return n;
}

int byte_length(const char *text)
{
    return (int)strlen(text);
}

int sum_bytes(unsigned char *bytes, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    bytes[0] = 255;
    return sum;
}

struct child {
    int value;
};

struct record {
    int id;
    short small;
    double ratio;
    char name[8];
    struct child *child;
};

/* Changes every field; gives the size of the record as C lays it out. */
int fill_record(struct record *r)
{
    r->id += 1;
    r->small = -2;
    r->ratio *= 2;
    strcpy(r->name, "done");
    if (r->child)
        r->child->value *= 10;
    return (int)sizeof *r;
}

struct short_name {
    char name[4];
    int after;
};

/* The field after a four-byte name must keep its value. */
int after_name(struct short_name *r)
{
    return r->after;
}

int crash_now(void)
{
    volatile int *nowhere = 0;
    *nowhere = 1;
    return 0;
}

int divide(int a, int b)
{
    return a / b;
}

/* Ways in which a routine ends its process through the C library:
   0 abort(), 1 a failed assertion, 2 a breakpoint trap, 3 a double free. */
int end_process(int how)
{
    switch (how) {
    case 0:
        abort();
    case 1:
        assert(how == 0);
        break;
    case 2:
        raise(SIGTRAP);
        break;
    case 3: {
        /* Under the address sanitizer its own allocator finds the second
           free and ends the process itself; the C library's answer to a
           double free, abort(), is then given directly. */
        if (dlsym(RTLD_DEFAULT, "__asan_init"))
            abort();
        char *volatile block = malloc(16);
        free(block);
        free(block);
        break;
    }
    }
    return how;
}
