// Loading the on-demand plugin: found relative to the program's own file,
// where the build tree and the installed tree both keep it.

#include "main/ondemand.h"

#include "main/messagebox.h"
#include "report/programstrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadAt(int file, void *buffer, std::size_t size, unsigned long long offset)
{
    auto *bytes = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t got = pread(file, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<unsigned long long>(got);
    }
    return true;
}

// The end of count entries of size bytes from offset; false when it does not fit 64 bits.
bool TableEnd(unsigned long long offset, unsigned long long count, unsigned long long size, unsigned long long &end)
{
    unsigned long long length = 0;
    return !__builtin_mul_overflow(count, size, &length) && !__builtin_add_overflow(offset, length, &end);
}

// Class, byte order and machine of the program itself, which the module must share.
const ElfW(Ehdr) *OwnHeader()
{
    static ElfW(Ehdr) header;
    static const bool known = [] {
        const int file = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return false;
        const bool read = ReadAt(file, &header, sizeof header, 0);
        close(file);
        return read;
    }();
    return known ? &header : nullptr;
}

struct TClosed
{
    int File;
    ~TClosed() { close(File); }
};

} // namespace

std::string ModuleFileProblem(const std::string &path)
{
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return std::strerror(errno);
    const TClosed closed{file};
    struct stat status {};
    if (fstat(file, &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "it is no regular file";
    const auto size = static_cast<unsigned long long>(status.st_size);
    const auto cutShort = [size](unsigned long long needed) {
        return "it is cut short: it has " + std::to_string(size) + " bytes where its headers need " +
               std::to_string(needed);
    };
    const std::string foreign = "it is no shared library of this machine";
    const std::string damaged = "its headers are damaged";

    ElfW(Ehdr) header;
    if (size < sizeof header || !ReadAt(file, &header, sizeof header, 0))
        return cutShort(sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_type != ET_DYN ||
        header.e_ident[EI_VERSION] != EV_CURRENT)
        return foreign;
    if (const ElfW(Ehdr) *own = OwnHeader())
        if (header.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] || header.e_ident[EI_DATA] != own->e_ident[EI_DATA] ||
            header.e_machine != own->e_machine)
            return foreign;
    if (header.e_phnum == 0 || header.e_phnum == PN_XNUM || header.e_phentsize != sizeof(ElfW(Phdr)) ||
        (header.e_shoff != 0 && header.e_shentsize != sizeof(ElfW(Shdr))))
        return damaged;

    unsigned long long phEnd = 0;
    if (!TableEnd(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), phEnd))
        return damaged;
    if (phEnd > size)
        return cutShort(phEnd);
    unsigned long long needed = phEnd;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        if (!ReadAt(file, &segment, sizeof segment, header.e_phoff + i * sizeof segment))
            return cutShort(phEnd);
        unsigned long long end = 0;
        if (segment.p_type != PT_LOAD)
            continue;
        if (!TableEnd(segment.p_offset, 1, segment.p_filesz, end))
            return damaged;
        needed = std::max(needed, end);
    }
    if (needed > size)
        return cutShort(needed);

    if (header.e_shoff != 0) {
        unsigned long long count = header.e_shnum;
        unsigned long long shEnd = 0;
        // Past 0xff00 sections the count lives in the first section's size.
        if (count == 0) {
            ElfW(Shdr) first;
            if (!TableEnd(header.e_shoff, 1, sizeof first, shEnd))
                return damaged;
            if (shEnd > size || !ReadAt(file, &first, sizeof first, header.e_shoff))
                return cutShort(std::max(needed, shEnd));
            count = first.sh_size;
        }
        if (!TableEnd(header.e_shoff, count, sizeof(ElfW(Shdr)), shEnd))
            return damaged;
        needed = std::max(needed, shEnd);
        if (needed > size)
            return cutShort(needed);
        for (unsigned long long i = 0; i < count; ++i) {
            ElfW(Shdr) section;
            if (!ReadAt(file, &section, sizeof section, header.e_shoff + i * sizeof section))
                return cutShort(needed);
            unsigned long long end = 0;
            if (section.sh_type == SHT_NOBITS)
                continue;
            if (!TableEnd(section.sh_offset, 1, section.sh_size, end))
                return damaged;
            needed = std::max(needed, end);
        }
    }
    if (needed > size)
        return cutShort(needed);
    return {};
}

const TOnDemand *OnDemand(QString &problem)
{
    static const TOnDemand *plugin = nullptr;
    if (plugin)
        return plugin;
    const QString path =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" KELVO_ONDEMAND_MODULE));
    // Mapping a file shorter than its headers say (an interrupted copy, a
    // full disk while installing) ends the process with SIGBUS when a page
    // past its end is touched, before the loader could report anything.
    const std::string damage = ModuleFileProblem(QFile::encodeName(path).toStdString());
    if (!damage.empty()) {
        problem = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(damage.c_str()));
        return nullptr;
    }
    // Never unloaded: the windows it made live as long as the main window.
    // Every symbol it takes from the program is bound now, so that one the
    // program lacks is reported here instead of ending the process when first
    // called.
    static QPluginLoader loader;
    loader.setFileName(path);
    loader.setLoadHints(QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint);
    QObject *instance = loader.instance();
    plugin = qobject_cast<TOnDemand *>(instance);
    if (!plugin)
        problem = instance ? QStringLiteral("%1: it is no plugin of this program").arg(QDir::toNativeSeparators(path))
                           : loader.errorString();
    return plugin;
}

const TOnDemand *OnDemandOrError(QWidget *parent)
{
    QString problem;
    const TOnDemand *module = OnDemand(problem);
    if (!module)
        TMessageBox::Error(parent, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("A part of the program could not be loaded: %1.").arg(problem));
    return module;
}
