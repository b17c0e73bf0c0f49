#pragma once

#include "core/Platform.h"

namespace kelvo {

// Real message boxes and input boxes, owned by the window that is active.
class QtPrompter final : public Prompter {
public:
    void message(const QString& text) override;
    using Prompter::yesNo;
    bool yesNo(const QString& title, const QString& text) override;
    bool okCancel(const QString& text) override;
    using Prompter::input;
    bool input(const QString& title, const QString& prompt, const QString& initial, QString& answer) override;
    void beep() override;
    std::unique_ptr<WaitNotice> waitNotice(const QString& text) override;
};

}  // namespace kelvo
