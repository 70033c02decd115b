#pragma once

// Drives modal dialogs from a test: the test arranges what to do with the next one, then
// triggers the code that opens it. Header only, so that other test folders use it too.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Calls action once a modal widget of type T is up (a message box, a file dialog); gives
// up after a few seconds so that a missing dialog fails the test instead of hanging it.
template <typename T>
void onNextModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!widget && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (widget)
            action(widget);
    });
    timer->start();
}

inline void clickButton(QMessageBox* box, QMessageBox::StandardButton button)
{
    box->button(button)->click();
}
