#pragma once

#include <QWidget>

class QVBoxLayout;

// One page of the feedback dialog: a picture on the left, the page's fields on the right.
class FeedbackPage : public QWidget
{
public:
    explicit FeedbackPage(const QString& pictureFileName, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout;
};
