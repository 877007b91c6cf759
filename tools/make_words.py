#!/usr/bin/env python3
"""Build the shipped word categories in data/Kat from the UTF-8 lists in tools/words.

Run by hand after editing a list: python3 tools/make_words.py
Every word is checked first; on any problem nothing is written and the script exits with status 1.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE_DIR = ROOT / "tools" / "words"
TARGET_DIR = ROOT / "data" / "Kat"

# File stem -> display name shown in the game's category list.
CATEGORIES = {
    "dom": "Dom",
    "miasta": "Polskie miasta",
    "owoce_warzywa": "Owoce i warzywa",
    "przyroda": "Przyroda",
    "sport": "Sport",
    "szkola": "Szkoła",
    "zawody": "Zawody",
    "zwierzeta": "Zwierzęta",
}

# The game creates and owns this category itself.
USER_CATEGORY = ("uzytkownik.kat", "Kategoria użytkownika")

# Letters of the on-screen keyboard: the only ones a player can guess.
KEYBOARD = frozenset("AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ")

# Sorting order of the game's word lists; Q, V and X sit where the alphabet has them.
ALPHABET = "AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ"
RANK = {letter: i for i, letter in enumerate(ALPHABET)}

MIN_LEN = 2
MAX_LEN = 17
MIN_WORDS = 60
STEM_PATTERN = re.compile(r"[a-z0-9_]+")
ENCODING = "cp1250"
EOL = b"\r\n"


def polish_key(word):
    """Letter-by-letter rank; a tuple that is a prefix of another compares smaller."""
    return tuple(RANK[c] for c in word)


def word_problem(word):
    """Why the word cannot be shipped, or None when it is fine."""
    if not word:
        return "empty line"
    bad = sorted({c for c in word if c not in KEYBOARD})
    if bad:
        shown = ", ".join(repr(c) for c in bad)
        return f"characters not on the game's keyboard: {shown} (only upper-case Polish letters, no Q, V, X)"
    if not MIN_LEN <= len(word) <= MAX_LEN:
        return f"{len(word)} letters, must be {MIN_LEN} to {MAX_LEN}"
    return None


def read_list(path, errors):
    """Words of one source list; problems go to errors as 'file:line: message'."""
    rel = path.relative_to(ROOT)
    try:
        text = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as exc:
        errors.append(f"{rel}: not valid UTF-8 ({exc})")
        return []
    if text.startswith("\ufeff"):
        errors.append(f"{rel}: starts with a byte order mark; save it as UTF-8 without BOM")
        text = text[1:]
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    words = []
    first_line = {}
    for number, raw in enumerate(lines, start=1):
        word = raw.rstrip("\r")
        problem = word_problem(word)
        if problem:
            errors.append(f"{rel}:{number}: {word!r}: {problem}")
            continue
        if word in first_line:
            errors.append(f"{rel}:{number}: {word!r}: duplicate of line {first_line[word]}")
            continue
        first_line[word] = number
        words.append(word)
    return words


def check_names(errors):
    for stem, title in CATEGORIES.items():
        if not STEM_PATTERN.fullmatch(stem):
            errors.append(f"category file name {stem!r}: use lower-case ASCII letters, digits and '_' only")
        if f"{stem}.kat" == USER_CATEGORY[0]:
            errors.append(f"category {stem!r}: {USER_CATEGORY[0]} belongs to the game, do not ship it")
        if not title or "=" in title or title != title.strip():
            errors.append(f"category {stem!r}: display name {title!r} is empty, padded or contains '='")
        try:
            title.encode(ENCODING)
        except UnicodeEncodeError:
            errors.append(f"category {stem!r}: display name {title!r} cannot be written in {ENCODING}")
    sources = {p.stem for p in SOURCE_DIR.glob("*.txt")}
    for stem in sorted(sources - CATEGORIES.keys()):
        errors.append(f"tools/words/{stem}.txt has no display name in CATEGORIES of tools/make_words.py")
    for stem in sorted(CATEGORIES.keys() - sources):
        errors.append(f"category {stem!r} has no source list tools/words/{stem}.txt")


def word_file_bytes(words):
    return b"".join(w.encode(ENCODING) + EOL for w in sorted(words, key=polish_key))


def index_bytes(stems):
    lines = ["[KATEGORIE]", "=".join(USER_CATEGORY)]
    lines += [f"{stem}.kat={CATEGORIES[stem]}" for stem in stems]
    return b"".join(line.encode(ENCODING) + EOL for line in lines)


def main():
    errors = []
    check_names(errors)
    lists = {}
    for stem in sorted(CATEGORIES):
        path = SOURCE_DIR / f"{stem}.txt"
        if not path.is_file():
            continue
        words = read_list(path, errors)
        if len(words) < MIN_WORDS:
            errors.append(f"{path.relative_to(ROOT)}: only {len(words)} valid words, at least {MIN_WORDS} needed")
        lists[stem] = words
    if errors:
        print("make_words: nothing written, fix these first:", file=sys.stderr)
        for e in errors:
            print(f"  {e}", file=sys.stderr)
        return 1

    TARGET_DIR.mkdir(parents=True, exist_ok=True)
    for old in TARGET_DIR.glob("*.kat"):
        if old.stem not in lists and old.name != USER_CATEGORY[0]:
            old.unlink()
            print(f"removed stale {old.relative_to(ROOT)}")
    for stem, words in lists.items():
        (TARGET_DIR / f"{stem}.kat").write_bytes(word_file_bytes(words))
    (TARGET_DIR / "kat.ini").write_bytes(index_bytes(sorted(lists)))

    for stem, words in lists.items():
        ordered = sorted(words, key=polish_key)
        sample = ", ".join(ordered[:: max(1, len(ordered) // 5)][:5])
        print(f"{stem}.kat  {CATEGORIES[stem]!r}: {len(words)} words, e.g. {sample}")
    print(f"wrote {len(lists)} categories and kat.ini to {TARGET_DIR.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
