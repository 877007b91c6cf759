#include "windows/CategoryEditor.h"

#include <QLabel>
#include <QListView>

#include "categories/SortedList.h"
#include "windows/Controls.h"
#include "windows/ErrorReport.h"

namespace quellmar {
namespace {

QListView* makeListView(QWidget* parent, const QString& name, SortedList* model) {
    auto* view = new QListView(parent);
    view->setObjectName(name);
    // Uniform rows let the view show millions of words without measuring each one.
    view->setUniformItemSizes(true);
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

}  // namespace

CategoryEditor::CategoryEditor(MainWindow& mainWindow)
    : ToolWindow(mainWindow, QStringLiteral("categoryEditor"), QStringLiteral("Edytor kategorii"),
                 QSize(508, 449), true, QPoint(384, 174)),
      m_categories(new SortedList(this)),
      m_words(new SortedList(this)) {
    wordPanel = place(new BevelPanel(this, QStringLiteral("wordPanel")), 0, 0, 289, 397);
    categoryTitle = makeLabel(wordPanel, QStringLiteral("categoryTitle"), QString(), fonts::base(),
                              colors::windowText, Qt::AlignLeft | Qt::AlignTop, false);
    categoryTitle->move(8, 8);
    categoryTitle->adjustSize();
    wordListView = place(makeListView(wordPanel, QStringLiteral("wordListView"), m_words), 8, 24, 273, 361);
    wordListView->setFrameShape(QFrame::NoFrame);
    wordListView->setToolTip(QStringLiteral("Zawartość wybranej kategorii"));
    watchKeys(wordListView);

    buttonPanel = place(new BevelPanel(this, QStringLiteral("buttonPanel")), 0, 402, 505, 47);
    okButton = place(new FlatButton(buttonPanel, QStringLiteral("okButton"), QStringLiteral("OK"),
                                    FlatButton::Layout::GlyphLeft),
                     408, 11, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);

    // The category list is kept for the game, never shown: it lies below the client area.
    categoryListView =
        place(makeListView(this, QStringLiteral("categoryListView"), m_categories), 320, 464, 169, 57);
    categoryListView->setEnabled(false);
    categoryListView->hide();
}

}  // namespace quellmar
