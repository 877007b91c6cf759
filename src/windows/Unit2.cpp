/*
 * Builds the category editor window and ties two sorted list models to two list views. The models
 * are made first because the views take pointers to them, and the header's accessors hand them out
 * whether or not a view is visible. The OK button and Escape both end in close(), with nothing
 * saved here.
 */
#include "windows/Unit2.h"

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
    // The view does not take ownership of the model; the window stays its owner through the parent
    // given in the constructor.
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

}  // namespace

Tkategorie::Tkategorie(TForm1& form1)
    : ToolWindow(form1, QStringLiteral("kategorie"), QStringLiteral("Edytor kategorii"), QSize(508, 449),
                 true, QPoint(384, 174)),
      m_categories(new SortedList(this)),
      m_words(new SortedList(this)) {
    // The two panels fill the client height: 397 plus a gap of 5 puts the top of Panel2 at 402,
    // and 402 plus its 47 gives 449.
    Panel1 = place(new BevelPanel(this, QStringLiteral("Panel1")), 0, 0, 289, 397);
    NazwaLab = makeLabel(Panel1, QStringLiteral("NazwaLab"), QStringLiteral("NazwaLab"), fonts::base(),
                         colors::windowText, Qt::AlignLeft | Qt::AlignTop, false);
    NazwaLab->move(8, 8);
    NazwaLab->adjustSize();
    lbZawartoscView = place(makeListView(Panel1, QStringLiteral("lbZawartosc"), m_words), 8, 24, 273, 361);
    lbZawartoscView->setFrameShape(QFrame::NoFrame);
    lbZawartoscView->setToolTip(QStringLiteral("Zawartość wybranej kategorii"));
    watchKeys(lbZawartoscView);

    Panel2 = place(new BevelPanel(this, QStringLiteral("Panel2")), 0, 402, 505, 47);
    SpeedButton2 = place(new SpeedButton(Panel2, QStringLiteral("SpeedButton2"), QStringLiteral("OK"),
                                         SpeedButton::Layout::GlyphLeft),
                         408, 11, 89, 30);
    SpeedButton2->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(SpeedButton2, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton2Click(); }); });

    // The category list is never seen; it lies below the client area, as the original did.
    lbPlikiView = place(makeListView(this, QStringLiteral("lbPliki"), m_categories), 320, 464, 169, 57);
    // Disabling and hiding affect only this view; the rows in m_categories stay available through
    // lbPliki().
    lbPlikiView->setEnabled(false);
    lbPlikiView->hide();
}

void Tkategorie::SpeedButton2Click() {
    close();
}

// controlKeyDown forwards here; keys other than Escape are ignored.
void Tkategorie::lbZawartoscKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        close();
    }
}

}  // namespace quellmar
