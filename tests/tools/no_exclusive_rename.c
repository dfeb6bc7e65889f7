/* Stands in for a file system without exclusive rename and hard links
 * (FUSE exFAT): loaded with LD_PRELOAD, renameat2 answers EINVAL and link
 * and linkat answer EPERM, as such a file system does; everything else is
 * the system's. */
#define _GNU_SOURCE
#include <errno.h>

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    (void)olddirfd;
    (void)oldpath;
    (void)newdirfd;
    (void)newpath;
    (void)flags;
    errno = EINVAL;
    return -1;
}

int link(const char* oldpath, const char* newpath) {
    (void)oldpath;
    (void)newpath;
    errno = EPERM;
    return -1;
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
    (void)olddirfd;
    (void)oldpath;
    (void)newdirfd;
    (void)newpath;
    (void)flags;
    errno = EPERM;
    return -1;
}
