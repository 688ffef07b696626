// A read-only file system holding one file, Lexora.mdb, whose bytes past a
// given offset cannot be read: every read that reaches them fails with EIO,
// as a failing disk's bad sectors do. Runs in the foreground until unmounted.
//
//   lexora-test-failing-disk SOURCE GOOD_BYTES MOUNTPOINT
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

std::string content;
off_t goodBytes = 0;
const char* const kFile = "/Lexora.mdb";

int getattr(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0555;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kFile) == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = off_t(content.size());
        return 0;
    }
    return -ENOENT;
}

int readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buf, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buf, "..", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buf, kFile + 1, nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int open(const char* path, fuse_file_info* fi) {
    if (std::strcmp(path, kFile) != 0)
        return -ENOENT;
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    fi->direct_io = 1; // every read reaches this process, none is served from a cache
    return 0;
}

int read(const char*, char* buf, size_t size, off_t offset, fuse_file_info*) {
    if (offset >= off_t(content.size()))
        return 0;
    const size_t n = std::min(size, content.size() - size_t(offset));
    if (offset + off_t(n) > goodBytes)
        return -EIO;
    std::memcpy(buf, content.data() + offset, n);
    return int(n);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    goodBytes = off_t(std::stoll(argv[2]));
    fuse_operations ops{};
    ops.getattr = getattr;
    ops.readdir = readdir;
    ops.open = open;
    ops.read = read;
    char ro[] = "-oro,default_permissions";
    char fg[] = "-f";
    char single[] = "-s";
    char* args[] = {argv[0], fg, single, ro, argv[3], nullptr};
    return fuse_main(5, args, &ops, nullptr);
}
