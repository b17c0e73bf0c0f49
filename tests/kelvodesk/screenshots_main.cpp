#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextStream>
#include <QWidget>

#include "ScreenCatalogue.h"

// Renders every screen of the catalogue, in each state it lists, to
// <folder>/<screen>.png: full screens at the given size (1024x768 unless
// told), dialogs at their own. Run offscreen (scripts/screenshots.sh), over
// the demo installation as a new user first meets it, on the catalogue's
// fixed day, so a changed picture is a changed screen.

using namespace kelvo::test;

namespace {

QString fileName(const char* caseName) {
    QString name = QString::fromLatin1(caseName).toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return name + QStringLiteral(".png");
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: kelvo_screenshots <folder> [width height]\n";
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        err << "cannot make " << folder.path() << '\n';
        return 1;
    }
    QSize size(1024, 768);
    if (args.size() >= 4)
        size = QSize(args.at(2).toInt(), args.at(3).toInt());
    int failed = 0;
    for (int i = 0; i < screenCases().size(); ++i) {
        ShownScreen shown(i, size, School::Demo);
        const QString path = folder.filePath(fileName(screenCases()[i].name));
        if (!shown.exposed || !shown.screen->grab().save(path)) {
            err << "not rendered: " << screenCases()[i].name << '\n';
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
