/*
 * Lays out the about dialog: the program's name in a large bold fixed-width font, its purpose, the
 * version passed in, and an icon at the top right above a centred OK button. The icon stays empty
 * until setProgramIcon is called. fixSizeAndCentre gives the window a fixed size and centres it.
 */
#include "info/aboutform.h"

#include "platform/windowplacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(const QString& version, QWidget* parent)
    : QDialog(parent), m_icon(new QLabel(this))
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("Névjegy"));

    auto* name = new QLabel(QStringLiteral("Zorbatin"), this);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont big(QStringLiteral("Courier New"));
    // If Courier New is not installed, the TypeWriter style hint lets Qt fall back to another
    // fixed-width font.
    big.setStyleHint(QFont::TypeWriter);
    big.setPointSize(24);
    big.setBold(true);
    name->setFont(big);
    auto* purpose = new QLabel(QStringLiteral("Banki átutatlás készítő, nyilvántartó"), this);
    purpose->setObjectName(QStringLiteral("Comments"));
    auto* versionLabel = new QLabel(QStringLiteral("Változat:"), this);
    versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    auto* versionValue = new QLabel(version, this);
    versionValue->setObjectName(QStringLiteral("Version"));
    m_icon->setObjectName(QStringLiteral("ProgramIcon"));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignRight);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true); // Esc closes a dialog as its cancel button would
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(purpose);
    text->addSpacing(24);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(versionLabel);
    versionRow->addWidget(versionValue);
    versionRow->addStretch();
    text->addLayout(versionRow);
    text->addStretch();
    auto* top = new QHBoxLayout;
    // The text column takes the spare width (stretch 1), while the icon keeps its own size and
    // stays pinned to the top.
    top->addLayout(text, 1);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    fixSizeAndCentre(*this, QSize(458, 367));
}

void TAboutForm::setProgramIcon(const QIcon& icon)
{
    // The icon is always drawn at 64 by 64, whatever sizes the QIcon holds.
    m_icon->setPixmap(icon.pixmap(64, 64));
}
