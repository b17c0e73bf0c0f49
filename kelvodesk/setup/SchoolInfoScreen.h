#pragma once

#include "ScreenBase.h"

#include <functional>

class QLineEdit;

namespace kelvo {

struct AppContext;

// The school information screen: the school name, the two messages of the
// sign-in and schedule screens, and the picture behind the schedule screen.
// It writes the settings file on "Save" only; the program-wide values are read
// again when the sign-in screen is next created.
class SchoolInfoScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit SchoolInfoScreen(AppContext& ctx, QWidget* parent = nullptr);

    // Asks for a picture file, starting in the given folder; returns its full
    // path, or empty when the user cancelled. Tests put their own in place of
    // the platform's file-open dialog.
    using PictureChooser = std::function<QString(const QString& startFolder)>;
    void setPictureChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }

private:
    void load();
    void changePicture();
    void save();

    AppContext& m_ctx;
    PictureChooser m_chooser;

    QLineEdit* m_school;
    QLineEdit* m_logon;
    QLineEdit* m_inactive;
    QLineEdit* m_picture;
};

}  // namespace kelvo
