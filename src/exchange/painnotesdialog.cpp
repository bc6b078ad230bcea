#include "exchange/painnotesdialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

PainNotesDialog::PainNotesDialog(const QString& heading, const QList<PainNote>& notes,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PainNotesDialog"));
    setWindowTitle(QStringLiteral("Kimaradt és módosított megbízások"));

    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("Heading"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A long file name must not widen the window beyond the screen.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Notes"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QStringList headings = painNoteHeadings();
    m_list->setColumnCount(int(headings.size()));
    m_list->setHeaderLabels(headings);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(notes.size());
    for (const PainNote& n : notes)
        rows.append(new QTreeWidgetItem(painNoteRow(n)));
    m_list->addTopLevelItems(rows);
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // However many rows, the window stays within the screen; the list scrolls.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    resize(qMin(960, room.width() * 9 / 10), qMin(520, room.height() * 8 / 10));
}
