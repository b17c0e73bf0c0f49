#pragma once

#include <QDialog>

#include "resources/EmailSettings.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvo {

struct AppContext;

// The e-mail notification screen of one resource: whether reserving time in it
// requires an e-mail to its manager, and what that e-mail carries. Saving with
// the requirement ticked writes the resource's e-mail settings file; saving
// with it unticked deletes the file. Leaving any other way writes nothing.
class EmailOptionsDialog : public QDialog {
    Q_OBJECT
public:
    EmailOptionsDialog(AppContext& ctx, const QString& bareName, QWidget* parent = nullptr);

    // False when the settings file exists but could not be read (the user has
    // been told): the screen must not be used, since saving would overwrite or
    // delete a file whose contents it never saw.
    bool loaded() const { return m_readError.isEmpty(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void saveAndClose();
    void testSettings();
    // The settings as the controls show them, over the file image read at opening.
    EmailSettings shown() const;

    AppContext& m_ctx;
    QString m_bareName;
    EmailSettings m_read;
    QString m_readError;
    bool m_centred = false;

    QCheckBox* m_require;
    QGroupBox* m_frame;
    QLineEdit* m_address;
    QLineEdit* m_cc;
    QLineEdit* m_subject;
    QCheckBox* m_teacher;
    QCheckBox* m_date;
    QCheckBox* m_resource;
    QCheckBox* m_times;
    QCheckBox* m_activity;
    QCheckBox* m_help;
    QRadioButton* m_rights;
    QRadioButton* m_noRights;
    QRadioButton* m_failOk;
    QRadioButton* m_failCancel;
    QPushButton* m_test;
    QPushButton* m_save;
};

}  // namespace kelvo
