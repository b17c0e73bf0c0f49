#include "Controls.h"

#include <QPushButton>

namespace kelvo {

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

}  // namespace kelvo
