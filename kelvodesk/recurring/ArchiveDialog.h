#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;

namespace kelvo {

struct AppContext;

// Archives, deletes or restores the day files of one resource, or of all,
// around a chosen date. Opens modal over the management screen and closes
// itself after one action; Cancel, Esc and the close box change nothing.
class ArchiveDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveDialog(AppContext& ctx, QWidget* parent = nullptr);

    // False when there is nothing to work on (no resources, or a list that
    // cannot be read): the screen has said why and is not to be shown.
    bool opened() const { return m_opened; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseAction();
    void submit();
    QString question() const;

    AppContext& m_ctx;
    QStringList m_names;  // the resources in list order
    bool m_opened = false;
    bool m_centred = false;

    QComboBox* m_resources;
    QRadioButton* m_archive;
    QRadioButton* m_delete;
    QRadioButton* m_restore;
    QLabel* m_dateLabel;
    QDateEdit* m_date;
};

}  // namespace kelvo
