/*
 * Lays out a picture from the compiled-in resources beside an empty column, which the creator
 * fills through contentLayout.
 */
#include "FeedbackPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

FeedbackPage::FeedbackPage(const QString& pictureFileName, QWidget* parent)
    : QWidget(parent)
    , contentLayout(new QVBoxLayout)
{
    auto* layout = new QHBoxLayout(this);
    auto* pictureLabel = new QLabel(this);
    const QPixmap picture(QStringLiteral(":/gtools/feedback/%1").arg(pictureFileName));
    // A missing picture is not fatal: the label shrinks to 0 by 0 and the fields remain usable.
    if (picture.isNull())
        qWarning("Please call Q_INIT_RESOURCE(gtools_feedback); from main");
    pictureLabel->setPixmap(picture);
    pictureLabel->setFixedSize(picture.size());
    layout->addWidget(pictureLabel);
    layout->addLayout(contentLayout);
}
