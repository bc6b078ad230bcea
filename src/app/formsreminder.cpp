/*
 * Builds the reminder dialog, with an information icon on the left and the message, an order link
 * and a cancel button stacked on the right. A click on the link opens the form-ordering page
 * through the injected Desktop and then closes the dialog with accept. The cancel button closes it
 * with reject, so a caller can tell the two outcomes apart from the dialog's result.
 */
#include "app/formsreminder.h"

#include "app/linklabel.h"
#include "app/weblinks.h"
#include "platform/desktop.h"
#include "platform/windowplacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TPF1CVenniForm::TPF1CVenniForm(Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TPF1CVenniForm"));
    setWindowTitle(QStringLiteral("Zorbatin - Nyomtatvány "));

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    image->setAlignment(Qt::AlignTop);

    auto* text = new QLabel(QStringLiteral("Az Ön által kinyomtatott átutalások alapján a "
                                           "nyomtatvány valószínűleg fogyóban van....\n\n"
                                           "Újabb nyomtatvány megrendeléséhez kattintson a "
                                           "következő sorra:"),
                            this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setWordWrap(true);

    auto* link = new TLinkLabel(
        QStringLiteral("PF. banki nyomtatvány megrendelése az Interneten ITT"), Qt::blue, this);
    link->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    // The TLinkLabel constructor sets bold and underline; only the bold is removed here, so this
    // link stays underlined but is drawn in plain weight.
    QFont linkFont = link->font();
    linkFont.setBold(false);
    link->setFont(linkFont);
    connect(link, &TLinkLabel::clicked, this, &TPF1CVenniForm::LMDSimpleLabel1MouseDown);

    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Button1"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(text);
    right->addWidget(link);
    right->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancel);
    right->addLayout(buttonRow);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(image);
    layout->addLayout(right, 1);
    fixSizeAndCentre(*this, QSize(593, 164));
}

void TPF1CVenniForm::LMDSimpleLabel1MouseDown()
{
    // The page is opened before accept, so it opens even though the dialog closes right after.
    m_desktop.openUrl(WebLinks::FormOrdering);
    accept();
}
