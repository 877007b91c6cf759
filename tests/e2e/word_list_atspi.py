"""Reads and drives the category editor of the real game through AT-SPI, as a screen reader does.

Usage: word_list_atspi.py choose CATEGORY   selects CATEGORY's row in the closed list of the
                                           category choice, by the row's own action
       word_list_atspi.py words             prints the word list's description, then the names
                                           of its items, one a line
Exits with 1 when the game, the control or the row is not found.
"""
import sys
import time

import pyatspi


def find(node, test, depth=0):
    if node is None or depth > 14:
        return None
    if test(node):
        return node
    for child in node:
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Quellmar 2.0":
            return app
    sys.exit("no application named Quellmar 2.0 on the bus")


def editor(app):
    found = find(app, lambda n: n.name == "Edytor kategorii" and n.getRole() != pyatspi.ROLE_LABEL)
    if found is None:
        sys.exit("no window Edytor kategorii")
    return found


def choose(category):
    combo = find(editor(game()), lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX)
    if combo is None:
        sys.exit("no combo box")
    rows = next((c for c in combo if c.getRole() == pyatspi.ROLE_LIST), None)
    if rows is None:
        sys.exit("the combo box holds no list")
    names = [rows[i].name for i in range(rows.childCount)]
    if category not in names:
        sys.exit("no row %r among %r" % (category, names))
    action = rows[names.index(category)].queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Toggle":
            action.doAction(i)
            return
    sys.exit("the row has no Toggle action")


def words():
    view = find(editor(game()), lambda n: n.name == "Wyrazy wybranej kategorii")
    if view is None:
        sys.exit("no word list")
    print(view.description)
    for i in range(view.childCount):
        print(view[i].name)


if __name__ == "__main__":
    if sys.argv[1:2] == ["choose"] and len(sys.argv) == 3:
        choose(sys.argv[2])
    elif sys.argv[1:] == ["words"]:
        words()
    else:
        sys.exit(__doc__)
    time.sleep(0.2)
