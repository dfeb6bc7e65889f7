/* Stands in for a file system without exclusive rename, hard links and
 * reserved blocks (FUSE exFAT): loaded with LD_PRELOAD, renameat2 answers
 * EINVAL, link and linkat answer EPERM and fallocate EOPNOTSUPP, as such a
 * file system does; everything else is the system's. */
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

int fallocate(int fd, int mode, long offset, long len) {
    (void)fd;
    (void)mode;
    (void)offset;
    (void)len;
    errno = EOPNOTSUPP;
    return -1;
}

int fallocate64(int fd, int mode, long offset, long len) { return fallocate(fd, mode, offset, len); }
