/*
 * Builds the options window from a table of four check boxes. A loop creates one box per row, and
 * the results are then handed to the named members, whose checked state is the setting itself.
 * Closing by the OK button or Escape neither applies nor undoes anything.
 */
#include "windows/Unit4.h"

#include <QCheckBox>

#include "windows/Controls.h"
#include "windows/ErrorReport.h"

namespace quellmar {

TOpcje::TOpcje(TForm1& form1)
    : ToolWindow(form1, QStringLiteral("Opcje"), QStringLiteral("Opcje"), QSize(317, 230), true,
                 QPoint(301, 244)) {
    // The width is a minimum: a row of 129 whose box needs 150 is given 150.
    struct Box {
        const char* name;
        QString caption;
        int top, width;
        bool checked;
    };
    // Row order matters, since row 0 becomes CheckBox1 and row 3 becomes CheckBox4 below. The
    // ampersands mark the Alt keys O, W, K and D, which need to stay distinct.
    const std::array<Box, 4> boxes = {{
        {"CheckBox1", QStringLiteral("&Odgrywaj dźwięki (gdy wygrasz/przegrasz)"), 16, 219, true},
        {"CheckBox2", QStringLiteral("Zezwalaj na usunięcie &wyrazów z kategorii"), 40, 225, true},
        {"CheckBox3", QStringLiteral("Zezwalaj na usunięcie &kategorii"), 64, 169, true},
        {"CheckBox4", QStringLiteral("O&dgrywaj w czasie gry:"), 88, 129, false},
    }};
    std::array<QCheckBox*, 4> made{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        auto* box = new QCheckBox(boxes[i].caption, this);
        // The caption never gets clipped when the stand-in font runs wider than the original.
        place(box, 8, boxes[i].top, std::max(boxes[i].width, box->sizeHint().width()), 17);
        box->setObjectName(QString::fromLatin1(boxes[i].name));
        box->setChecked(boxes[i].checked);
        watchKeys(box);
        made[i] = box;
    }
    CheckBox1 = made[0];
    CheckBox2 = made[1];
    CheckBox3 = made[2];
    CheckBox4 = made[3];

    SpeedButton2 = place(new SpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("OK"),
                                         SpeedButton::Layout::GlyphLeft),
                         224, 195, 89, 30);
    SpeedButton2->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(SpeedButton2, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton2Click(); }); });
}

void TOpcje::SpeedButton2Click() {
    close();
}

// controlKeyDown passes on only the key, not which box had it, so Escape acts the same in all
// four.
void TOpcje::CheckBox1KeyDown(int key) {
    if (key == Qt::Key_Escape) {
        close();
    }
}

}  // namespace quellmar
