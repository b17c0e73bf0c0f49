// The sample-data extractor: run from the data directory by Kelvodesk when
// the resource list is missing, it lays out a sample school there.
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include "SampleSchool.h"
#include "core/DataDir.h"
#include "core/Platform.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString error =
        kelvo::writeSampleSchool(kelvo::DataDir(QCoreApplication::applicationDirPath()), kelvo::SystemClock().today());
    if (!error.isEmpty()) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    return 0;
}
