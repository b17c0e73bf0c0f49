/*
 * Lists a folder's names with readdir and fills in one entry's details with stat, so a caller
 * lists first and then describes the entries it picks.
 */
#include "core/platform/FolderListing.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace kelvo::platform {

bool listFolder(const QString& folder, QList<FolderEntry>& entries) {
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return false;
    while (const dirent* e = ::readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        // Only the name is set here, and entries are added after those already in the list.
        if (name != u"." && name != u"..")
            entries.append({name});
    }
    ::closedir(d);
    return true;
}

bool describeEntry(const QString& path, FolderEntry& entry) {
    struct stat st {};
    // stat follows a symbolic link, so a link to a folder counts as Folder, and a dangling one
    // gives false with the entry untouched.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    entry.described = true;
    entry.kind = S_ISDIR(st.st_mode)   ? FolderEntry::Kind::Folder
                 : S_ISREG(st.st_mode) ? FolderEntry::Kind::File
                                       : FolderEntry::Kind::Other;
    entry.size = st.st_size;
#ifdef __APPLE__
    // Seconds are widened to 64 bits before scaling: 2 s and 5 ns become 2000000005.
    entry.modifiedNs = qint64(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
    entry.changedNs = qint64(st.st_ctimespec.tv_sec) * 1000000000 + st.st_ctimespec.tv_nsec;
#else
    entry.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    entry.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#endif
    return true;
}

}  // namespace kelvo::platform
