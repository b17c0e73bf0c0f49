#pragma once

#include <QLabel>

#include <functional>

namespace kelvo {

// A label chosen like a button: by a click, or from the keyboard with Space or
// Enter once Tab has reached it. The rotating editor shows its days so.
class DayLabel final : public QLabel {
public:
    DayLabel(const QString& text, QWidget* parent, std::function<void()> chosen);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void()> m_chosen;
};

}  // namespace kelvo
