#pragma once

#include <QPushButton>

namespace orvane::platform {

// The class library's push button: besides a click and Space, Enter (either
// key, without Shift, Ctrl or Alt) presses the button that has the focus,
// whether or not it is the form's default button; with one of them, Enter
// presses no button. The form's own routing of Enter and Escape is not
// changed.
class TButton : public QPushButton {
public:
    explicit TButton(const QString& Caption, QWidget* Parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
};

} // namespace orvane::platform
