/*
 * Builds the paths of the school's data from one cleaned root, and those of the program's own
 * files from two folders that equal the root until setProgramFiles() changes them. Paths inside a
 * resource's folder go through inResource(), which yields an empty string for an unsafe name.
 * Callers must therefore test for empty before using such a path.
 */
#include "core/DataDir.h"

#include <QDir>
#include <QFileInfo>

namespace kelvo {

// m_share and m_helpers copy m_root, which works because the class declares m_root before them.
DataDir::DataDir(const QString& root) : m_root(QDir::cleanPath(root)), m_share(m_root), m_helpers(m_root) {}

void DataDir::setProgramFiles(const QString& share, const QString& helpers) {
    m_share = QDir::cleanPath(share);
    m_helpers = QDir::cleanPath(helpers);
}

QString DataDir::schoolOrInstalled(const QString& relative) const {
    const QString own = path(relative);
    // With the program's files inside the data folder both candidates are the same path, so the
    // disk is not asked.
    if (programFilesInside() || QFileInfo::exists(own))
        return own;
    return m_share + u'/' + relative;
}

QString DataDir::path(const QString& relative) const {
    return m_root + u'/' + relative;
}

bool DataDir::isSafeFolderName(const QString& bareName) {
    if (bareName.isEmpty() || bareName == u"." || bareName == u"..")
        return false;
    // A colon would name a drive on Windows; adding and renaming refuse it anyway.
    return !bareName.contains(u'/') && !bareName.contains(u'\\') && !bareName.contains(u':') &&
           !bareName.contains(QChar(0));
}

QString DataDir::resourceFolder(const QString& bareName) const {
    return isSafeFolderName(bareName) ? labsFolder() + u'/' + bareName : QString();
}

QString DataDir::inResource(const QString& bareName, const QString& file) const {
    const QString folder = resourceFolder(bareName);
    return folder.isEmpty() ? QString() : folder + u'/' + file;
}

QString DataDir::dayFile(const QString& bareName, const QDate& date) const {
    return inResource(bareName, dayFileName(date));
}

QString DataDir::dayFileName(const QDate& date) {
    return date.toString(QStringLiteral("yy-MM-dd")) + QStringLiteral(".sch");
}

}  // namespace kelvo
