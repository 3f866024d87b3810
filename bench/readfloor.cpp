// The floor of kelvo-batch on many files: open each named file, read it into
// a buffer, close it, as kelvo-batch does, and compute nothing. Prints the
// byte count so that the reading cannot be left out.

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    unsigned long long total = 0;
    std::vector<char> buffer;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return 1;
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return 1;
        buffer.resize(static_cast<std::size_t>(status.st_size) + 1);
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0)
            return 1;
        total += static_cast<unsigned long long>(n);
        for (ssize_t k = 0; k < n; ++k)
            total += static_cast<unsigned char>(buffer[static_cast<std::size_t>(k)]) & 1;
        ::close(fd);
    }
    std::printf("%llu\n", total);
    return 0;
}
