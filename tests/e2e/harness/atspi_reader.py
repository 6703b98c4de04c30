"""Reads a program's accessibility tree from outside, as a screen reader
does, and runs an accessible action. Run as a program of its own with the
test's session bus and display in its environment (pyatspi joins the bus it
finds when it is imported):

    python3 atspi_reader.py tree <pid>
    python3 atspi_reader.py do <pid> <role> <name> <action>

`tree` prints the application's tree as JSON ({"role", "name", "actions",
"children"}); `do` runs the action of the first node of that role and name
and prints {"done": true} or {"done": false, "why": ...}."""

import json
import sys

import pyatspi

# Deep enough for a page's text field inside its document.
MAX_DEPTH = 40


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            continue
    return None


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(node, depth=0):
    out = {"role": node.getRoleName(), "name": node.name or "", "actions": actions(node)}
    children = []
    if depth < MAX_DEPTH:
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                children.append(describe(child, depth + 1))
    out["children"] = children
    return out


def find(node, role, name, depth=0):
    if node.getRoleName() == role and (node.name or "") == name:
        return node
    if depth >= MAX_DEPTH:
        return None
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        found = find(child, role, name, depth + 1) if child is not None else None
        if found is not None:
            return found
    return None


def main(argv):
    command, pid = argv[1], int(argv[2])
    app = application(pid)
    if app is None:
        print(json.dumps(None))
        return 0
    if command == "tree":
        print(json.dumps(describe(app)))
        return 0
    role, name, wanted = argv[3], argv[4], argv[5]
    node = find(app, role, name)
    if node is None:
        print(json.dumps({"done": False, "why": f"no {role} named {name!r}"}))
        return 0
    names = actions(node)
    if wanted not in names:
        print(json.dumps({"done": False, "why": f"{name!r} has the actions {names}"}))
        return 0
    node.queryAction().doAction(names.index(wanted))
    print(json.dumps({"done": True}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
