#include "windows/WindowSet.h"

#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"

namespace quellmar {

WindowSet::WindowSet(const QString& programDir, AudioSystem& audio, Clock clock,
                     std::unique_ptr<DrawRandom> random)
    : form1(std::make_unique<TForm1>(programDir, audio, std::move(clock), std::move(random))) {
    kategorie = new Tkategorie(*form1);
    about = new TAbout(*form1);
    opcje = new TOpcje(*form1);
    form1->attach(*kategorie, *about, *opcje);
}

WindowSet::~WindowSet() = default;

}  // namespace quellmar
