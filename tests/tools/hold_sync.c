/* Holds a save in its sync: loaded with LD_PRELOAD, an fsync of the file
 * whose name is VT_HOLD_SYNC never returns (the process waits there until it
 * is killed), so that a test can kill a save after its last write and before
 * it is done however busy the machine is. Every other fsync is the system's. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int held(int fd) {
    const char* name = getenv("VT_HOLD_SYNC");
    if (name == NULL || name[0] == '\0') return 0;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return 0;
    path[length] = '\0';
    const char* slash = strrchr(path, '/');
    return strcmp(slash != NULL ? slash + 1 : path, name) == 0;
}

int fsync(int fd) {
    if (held(fd)) {
        for (;;) pause();
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real(fd);
}
