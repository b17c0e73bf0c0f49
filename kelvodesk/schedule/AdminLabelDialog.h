#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QPushButton;

namespace kelvo {

struct AppContext;

// The administrator label dialog: the administrator types the text under
// which reservations are made, or picks a user's name to reserve for them.
class AdminLabelDialog : public QDialog {
    Q_OBJECT
public:
    AdminLabelDialog(AppContext& ctx, const QString& currentLabel, QWidget* parent = nullptr);

    // Shows the dialog modally. The accepted text as typed (the caller trims
    // it), or nothing when the dialog was closed another way.
    static std::optional<QString> ask(AppContext& ctx, const QString& currentLabel, QWidget* parent = nullptr);

    // The accepted text; empty until "OK" accepted one.
    QString label() const { return m_label; }

public slots:
    // "OK": checks the text and closes only when it can serve as a label.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    QString m_label;
    QComboBox* m_combo;
    QPushButton* m_ok;
};

}  // namespace kelvo
