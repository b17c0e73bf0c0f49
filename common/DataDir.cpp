/*
 * Builds paths below one data root, cleaned once at construction.
 */
#include "DataDir.h"

#include <QDir>

namespace kelvo {

DataDir::DataDir(const QString& root) : m_root(QDir::cleanPath(root)) {}

QString DataDir::path(const QString& relative) const {
    return m_root + u'/' + relative;
}

}  // namespace kelvo
