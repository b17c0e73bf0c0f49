/*
 * Builds the small widgets and layouts that screens are put together from. Buttons, check boxes
 * and text boxes get their parent and object name in one call, while the two layout helpers return
 * a layout that has no parent yet, so the caller has to install it.
 */
#include "Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvo {

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* objectName, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(objectName));
    return c;
}

QLineEdit* makeTextBox(QWidget* parent, const char* objectName) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(objectName));
    return t;
}

QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    // Equal stretches at both ends share the spare width, which keeps the widgets centred as the
    // row grows.
    row->addStretch(1);
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

QGridLayout* captionedGrid(QWidget* parent, const QList<QPair<QString, QWidget*>>& rows) {
    auto* grid = new QGridLayout;
    for (int i = 0; i < rows.size(); ++i) {
        auto* caption = new QLabel(rows[i].first, parent);
        // Names count from 1 while rows count from 0, so row 0 gets "Label1".
        caption->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        caption->setBuddy(rows[i].second);
        grid->addWidget(caption, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    return grid;
}

}  // namespace kelvo
