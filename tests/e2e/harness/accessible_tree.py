#!/usr/bin/python3
"""What a screen reader sees of one program, through the accessibility bus.

  accessible_tree.py dump <pid>          one line per node: depth, role, name, showing (1 or 0), tab-separated
  accessible_tree.py press <pid> <name>  presses (or opens) the showing control named <name>; exit status 1 when none is
  accessible_tree.py type <pid> <name> <text>  puts <text> in the showing text field named <name>, as typing would

The bus is the one DBUS_SESSION_BUS_ADDRESS names (the test's own).
"""
import sys

import pyatspi


def program(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def nodes(node, pid, depth=0):
    yield depth, node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        # A web document lives in the engine's web process: it is the page's,
        # never the program's own, and asking into it waits on that process,
        # which may be gone or waiting on the program (a question before
        # leaving). Whose a node is, the bus itself answers.
        try:
            ours = child is not None and child.get_process_id() == pid
        except Exception:  # its process is gone
            ours = False
        if ours:
            yield from nodes(child, pid, depth + 1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def main():
    # The client library gives each call 0.8 s by default; a busy test machine
    # needs more, and a node that did not answer must not be left out silently.
    pyatspi.setTimeout(20000, 60000)
    command, pid = sys.argv[1], int(sys.argv[2])
    app = program(pid)
    if app is None:
        return 2
    if command == "dump":
        for depth, node in nodes(app, pid):
            try:
                name = (node.name or "").replace("\t", " ").replace("\n", " ")
                print(f"{depth}\t{node.getRoleName()}\t{name}\t{1 if showing(node) else 0}")
            except Exception:
                continue
        return 0
    if command == "press":
        for _, node in nodes(app, pid):
            try:
                if node.name == sys.argv[3] and showing(node) and node.queryAction().nActions > 0:
                    node.queryAction().doAction(0)
                    return 0
            except Exception as error:
                print(error, file=sys.stderr)
        return 1
    if command == "type":
        for _, node in nodes(app, pid):
            try:
                if node.name == sys.argv[3] and showing(node):
                    node.queryEditableText().setTextContents(sys.argv[4])
                    return 0
            except NotImplementedError:
                continue
            except Exception as error:
                print(error, file=sys.stderr)
        return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
