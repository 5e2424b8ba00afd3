#!/usr/bin/env python3
"""Development aid: check the topology files (.top) and relay-name files (.shw).

Reads every file under data/topology with the same INI rules as the library's reader
(byte-order mark, line ends, comments, sections, trimming, quotes, '<tag> LineN' joins,
escapes), applies the loader's checks (required sections and items, channel pairs,
relay names spelled exactly, lazy and initially connected pairs inside the connection
list, mux lists, hardware ids) and then the data rules of this product:

  - the 18 topologies of the capability table exist, with the channel names and counts
    that the table's wires, rows, columns and banks give;
  - hardware ids are unique and at most 1023 (the command word carries ten bits);
  - the relay count of each model equals the capability table's;
  - no relay is shared by two channel pairs that can be connected at the same time,
    unless a common's mux list keeps the two pairs apart or the lazy lists make the
    sharing harmless; no connection opens or closes a relay that the initial state
    holds as wiring;
  - the relays closed at reset plus one connection per common fit the drive limit.

Python 3 standard library only. Not part of CI; the C++ test InstalledTopologiesTest repeats
the channel names, the relay counts and the hardware ids in CI. Usage:

    scripts/check-topology-data.py [--data DIR] [--capabilities DIR] [-v]

Exit status 0 when no error was found, 1 otherwise. Warnings do not fail the run.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

MAX_HARDWARE_ID = 1023
MAX_TOPOLOGY_NAME = 31  # the switch-state buffer holds 32 bytes with the NUL

# Capability table: model -> (relay count, drive limit, pulsed drive).
MODELS = {
    "6610": (111, 90, False),
    "6611": (79, 79, False),
    "6612": (82, 82, False),
    "6620": (256, 90, False),
    "6621": (256, 90, False),
    "6622": (256, 90, False),
    "6630": (12, 12, True),
    "6631": (14, 14, True),
    "6632": (15, 15, True),
}

# Topology name -> (wires, rows, columns, banks).
TOPOLOGIES = {
    "6610/1-Wire 128x1 Mux": (1, 1, 128, 1),
    "6610/1-Wire Dual 64x1 Mux": (1, 1, 64, 2),
    "6610/1-Wire Octal 16x1 Mux": (1, 1, 16, 8),
    "6610/1-Wire Quad 32x1 Mux": (1, 1, 32, 4),
    "6610/1-Wire Sixteen 8x1 Mux": (1, 1, 8, 16),
    "6611/2-Wire 64x1 Mux": (2, 1, 64, 1),
    "6611/2-Wire Dual 32x1 Mux": (2, 1, 32, 2),
    "6611/2-Wire Octal 8x1 Mux": (2, 1, 8, 8),
    "6611/2-Wire Quad 16x1 Mux": (2, 1, 16, 4),
    "6611/2-Wire Sixteen 4x1 Mux": (2, 1, 4, 16),
    "6612/1-Wire 158x1 Mux": (1, 1, 158, 1),
    "6612/2-Wire 79x1 Mux": (2, 1, 79, 1),
    "6620/2-Wire 4x64 Matrix": (2, 4, 64, 1),
    "6621/2-Wire 8x32 Matrix": (2, 8, 32, 1),
    "6622/2-Wire 16x16 Matrix": (2, 16, 16, 1),
    "6630/Quad 4x1 Mux": (1, 1, 4, 4),
    "6631/Dual 8x1 Mux": (1, 1, 8, 2),
    "6632/16x1 Mux": (1, 1, 16, 1),
}

CONNECTION_SECTIONS = ("ConnectionList", "LazyOpenConectionList", "LazyCloseConectionList",
                       "InitiallyConnectedChannelState")
KNOWN_TOP_SECTIONS = {"ChannelList", "InitialState", "MuxList", "SFPOnlyMuxList"} | set(CONNECTION_SECTIONS)


class Report:
    def __init__(self, verbose):
        self.verbose = verbose
        self.errors = 0
        self.warnings = 0

    def error(self, where, text):
        self.errors += 1
        print("ERROR   %s: %s" % (where, text))

    def warn(self, where, text):
        self.warnings += 1
        print("WARNING %s: %s" % (where, text))

    def info(self, where, text):
        print("        %s: %s" % (where, text))

    def detail(self, where, text):
        if self.verbose:
            self.info(where, text)


class DataError(Exception):
    """A fault that ends the reading of one file, as the loader would stop there."""


# ----------------------------------------------------------------------------- INI grammar

INI_SPACE = b" \t\n\r\x0b\x0c"  # what isspace() accepts in the C locale
TERMINATORS = (0, 10, 13)


class IniFile:
    """Sections in first-appearance order; items per section in stored order."""

    def __init__(self, path):
        self.path = path
        self.sections = {}  # name -> list of [tag, value]
        self.notes = []  # odd but legal constructs worth a warning
        self._parse(self._read())

    def _read(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            raise DataError("file missing (-22)")
        except OSError as e:
            raise DataError("cannot read (-5001): %s" % e)
        if len(data) >= 4 and data[:4] in (b"\xff\xfe\x00\x00", b"\x00\x00\xfe\xff"):
            raise DataError("UTF-32 byte-order mark (-3)")
        if len(data) >= 2 and data[:2] in (b"\xff\xfe", b"\xfe\xff"):
            raise DataError("UTF-16 byte-order mark (-3)")
        if len(data) >= 3 and data[:3] == b"\xef\xbb\xbf":
            self.notes.append("UTF-8 byte-order mark")
            data = data[3:]
        if any(b >= 0x80 for b in data):
            self.notes.append("bytes above 0x7F (names must be 7-bit text)")
        return data

    @staticmethod
    def _lines(data):
        """NUL, LF and CR end a line; a different terminator at a line's start is the
        second half of CR LF or LF CR and is skipped (the first terminator counts as NUL)."""
        lines, i, previous, n = [], 0, 0, len(data)
        while i < n:
            if data[i] in TERMINATORS and data[i] != previous:
                i += 1
                if i >= n:
                    break
            start = i
            while i < n and data[i] not in TERMINATORS:
                i += 1
            lines.append(data[start:i])
            if i < n:
                previous = data[i]
                i += 1
        return lines

    def _parse(self, data):
        current = None
        for raw in self._lines(data):
            line = raw.lstrip(INI_SPACE)
            if line.startswith(b";"):
                continue
            if line.startswith(b"["):
                close = line.find(b"]")
                if close < 0:
                    self.notes.append("section header without ']' ignored: %r" % line)
                    continue
                name = line[1:close].strip(INI_SPACE).decode("latin-1")
                if not name:
                    self.notes.append("section header with an empty name ignored")
                    continue
                if name in self.sections:
                    self.notes.append("section [%s] repeated; its items continue the first" % name)
                current = self.sections.setdefault(name, [])
                continue
            eq = line.find(b"=")
            if eq < 0:
                if line.strip(INI_SPACE):
                    self.notes.append("line ignored (no '='): %r" % line)
                continue
            tag = line[:eq].rstrip(INI_SPACE).decode("latin-1")
            value = line[eq + 1:].strip(INI_SPACE).decode("latin-1")
            if not tag:
                self.notes.append("item with an empty tag ignored")
                continue
            if not value:
                self.notes.append("item '%s' with an empty value does not exist" % tag)
                continue
            if current is None:
                self.notes.append("item '%s' before the first section ignored" % tag)
                continue
            if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
                value = value[1:-1]
            for item in current:
                if item[0] == tag:
                    self.notes.append("tag '%s' repeated; the last value replaces the first" % tag)
                    item[1] = value
                    break
            else:
                current.append([tag, value])
        for name, items in self.sections.items():
            self.sections[name] = self._join_lines(name, items)

    def _line_number(self, tag):
        at = tag.find(" Line")
        if at < 0:
            return None
        digits = tag[at + 5:]
        if not digits or not digits.isdigit() or not digits.isascii():
            return None
        number = int(digits)
        if number > 2**63 - 1:
            return None
        return tag[:at], number

    def _join_lines(self, section, items):
        out, i = [], 0
        while i < len(items):
            parsed = self._line_number(items[i][0])
            if parsed is None or parsed[1] != 1:
                out.append(items[i])
                i += 1
                continue
            base, value = parsed[0], items[i][1]
            j = i + 1
            while j < len(items):
                nxt = self._line_number(items[j][0])
                if nxt is None or nxt[1] == 1:
                    break
                if nxt[0] != base:
                    self.notes.append("[%s] '%s' joins the run of '%s' (base names are not compared)"
                                      % (section, items[j][0], base))
                value += items[j][1]
                j += 1
            if len(base) > 255:
                self.notes.append("[%s] multi-line base name longer than 255 characters" % section)
            out.append([base, value])
            i = j
        tags = [t for t, _ in out]
        for t in set(tags):
            if tags.count(t) > 1:
                self.notes.append("[%s] tag '%s' appears %d times after the line joins; the first wins"
                                  % (section, t, tags.count(t)))
        return out

    # Lookups as the reader answers them.
    def has_section(self, name):
        return name in self.sections

    def items(self, section):
        if section not in self.sections:
            raise DataError("[%s]: Section does not exist. (0xBFFA5007)" % section)
        return [(t, decode(v)) for t, v in self.sections[section]]

    def has_item(self, section, tag):
        if section not in self.sections:
            raise DataError("[%s]: Section does not exist. (0xBFFA5007)" % section)
        return any(t == tag for t, _ in self.sections[section])

    def get(self, section, tag):
        if section not in self.sections:
            raise DataError("[%s]: Section does not exist. (0xBFFA5007)" % section)
        for t, v in self.sections[section]:
            if t == tag:
                return decode(v)
        raise DataError("[%s] %s: Section is not properly formatted. (0xBFFA5009)" % (section, tag))


def decode(value):
    """The escape rules of the reader's string lookup."""
    out, i, escape = [], 0, False
    hexdigits = "0123456789abcdefABCDEF"
    while i < len(value):
        ch = value[i]
        if not escape:
            if ch == "\\":
                escape = True
            else:
                out.append(ch)
            i += 1
            continue
        escape = False
        if ch == "n":
            out.append("\n")
        elif ch == "t":
            out.append("\t")
        elif ch == "x":
            hi = value[i + 1] if i + 1 < len(value) else None
            lo = value[i + 2] if i + 2 < len(value) else None
            h = int(hi, 16) << 4 if hi and hi in hexdigits else 0xF0
            lo_v = int(lo, 16) if lo and lo in hexdigits else 0xFF
            out.append(chr((h + lo_v) & 0xFF))
            i += 2
        else:
            out.append(ch)
        i += 1
    return "".join(out)


def tokenize(text):
    return [part.strip() for part in text.split(",") if part.strip()]


def lexical_uint16(text):
    """Boost's lexical cast to uint16: optional sign, decimal digits only."""
    body = text[1:] if text[:1] in "+-" else text
    if not body or not all(c in "0123456789" for c in body):
        return None
    value = int(body)
    if value > 65535:
        return None
    return (65536 - value) % 65536 if text[0] == "-" else value


# ----------------------------------------------------------------------------- relay names

class RelayNames:
    def __init__(self, names, ids):
        self.names = names
        self.ids = ids
        self.index = {n: i for i, n in enumerate(names)}


def load_relay_names(path, report, where):
    ini = IniFile(path)
    for note in ini.notes:
        report.warn(where, note)
    names, ids = [], []
    for tag, value in ini.items("SwitchNames"):
        hw = lexical_uint16(value)
        if hw is None:
            raise DataError("relay %s: '%s' is not a 16-bit decimal number (bad lexical cast)" % (tag, value))
        if value != str(hw):
            report.warn(where, "relay %s: hardware id written as '%s'; write plain digits" % (tag, value))
        names.append(tag)
        ids.append(hw)
    if len(set(names)) != len(names) or len(set(ids)) != len(ids):
        raise DataError("Duplicate relay name or hardware id. (0xBFFA5029)")
    seen = {}
    for name in names:
        key = name.lower()
        if key in seen:
            raise DataError("relay names '%s' and '%s' differ only in letter case (0xBFFA500A)" % (seen[key], name))
        seen[key] = name
    for name, hw in zip(names, ids):
        if hw > MAX_HARDWARE_ID:
            report.error(where, "relay %s: hardware id %d above %d" % (name, hw, MAX_HARDWARE_ID))
        check_name(report, where, "relay", name)
    return RelayNames(names, ids)


def check_name(report, where, kind, name):
    if not name.isascii() or not name.isprintable():
        report.error(where, "%s name %r is not printable 7-bit text" % (kind, name))
    for bad in (",", "->", "[", "]", " ", "\t", ";", "="):
        if bad in name:
            report.error(where, "%s name %r holds %r" % (kind, name, bad))


# ----------------------------------------------------------------------------- topology

class Topology:
    def __init__(self):
        self.channels = []
        self.channel_index = {}
        self.initial_open = set()
        self.initial_close = set()
        self.lists = {}  # section -> {(low, high): set of relay names}
        self.mux = {}  # common -> set of channels
        self.sfp_mux = {}


def relay_set(text, relays, where_text):
    result = set()
    for name in tokenize(text):
        if name not in relays.index:
            raise DataError("%s: relay '%s' is not in the relay-name file (0xBFFA500B)" % (where_text, name))
        if name in result:
            raise DataError("%s: More than one entry of a relay name is not allowed. (0xBFFA5021)" % where_text)
        result.add(name)
    return result


def channel_of(topo, name, where_text):
    if not name:
        raise DataError("%s: empty channel name (0xBFFA5004)" % where_text)
    if name not in topo.channel_index:
        raise DataError("%s: channel '%s' is not in [ChannelList] (0xBFFA500B)" % (where_text, name))
    return topo.channel_index[name]


def connection_section(ini, topo, relays, section):
    pairs = {}
    if not ini.has_section(section):
        return pairs
    for tag, value in ini.items(section):
        where_text = "[%s] %s" % (section, tag)
        parts = tag.split("->")
        if len(parts) != 2:
            raise DataError("%s: Only two channel names separated by -> are allowed. (0xBFFA501F)" % where_text)
        first, second = parts[0].strip(), parts[1].strip()
        b = channel_of(topo, second, where_text)
        a = channel_of(topo, first, where_text)
        if a == b:
            raise DataError("%s: both names are the same channel (0xBFFA501F)" % where_text)
        key = (min(a, b), max(a, b))
        relay_names = relay_set(value, relays, where_text)
        if key in pairs:
            raise DataError("%s: More than one entry of a channel pair is not allowed. (0xBFFA501E)" % where_text)
        pairs[key] = relay_names
    return pairs


def mux_section(ini, topo, section):
    result = {}
    if not ini.has_section(section):
        return result
    for tag, value in ini.items(section):
        where_text = "[%s] %s" % (section, tag)
        members = set()
        for name in tokenize(value):
            index = channel_of(topo, name, where_text)
            if index in members:
                raise DataError("%s: More than one entry of a channel name is not allowed. (0xBFFA5022)"
                                % where_text)
            members.add(index)
        if not members:
            raise DataError("%s: Empty channel list in mux list section. (0xBFFA5020)" % where_text)
        common = channel_of(topo, tag, where_text)
        if common in result:
            raise DataError("%s: More than one entry of a channel name is not allowed in a mux list section."
                            " (0xBFFA5020)" % where_text)
        result[common] = members
    return result


def load_topology(path, relays, report, where):
    """The loader's steps, in its order; the first fault ends the file."""
    ini = IniFile(path)
    for note in ini.notes:
        report.warn(where, note)
    for section in ini.sections:
        if section not in KNOWN_TOP_SECTIONS:
            report.warn(where, "section [%s] is not read by the loader" % section)
    topo = Topology()
    names = tokenize(ini.get("ChannelList", "Names"))
    if not names:
        raise DataError("Channel list is empty. (0xBFFA501C)")
    seen = {}
    for name in names:
        if name.lower() in seen:
            raise DataError("channel '%s' repeats '%s' (0xBFFA500A)" % (name, seen[name.lower()]))
        seen[name.lower()] = name
        check_name(report, where, "channel", name)
        topo.channel_index[name] = len(topo.channels)
        topo.channels.append(name)
    for item, target in (("Open", topo.initial_open), ("Close", topo.initial_close)):
        if ini.has_item("InitialState", item):
            target |= relay_set(ini.get("InitialState", item), relays, "[InitialState] " + item)
    topo.lists["ConnectionList"] = connection_section(ini, topo, relays, "ConnectionList")
    if not topo.lists["ConnectionList"]:
        raise DataError("Connection list is empty. (0xBFFA501D)")
    for section in CONNECTION_SECTIONS[1:]:
        topo.lists[section] = connection_section(ini, topo, relays, section)
    for section in CONNECTION_SECTIONS[1:]:
        extra = set(topo.lists[section]) - set(topo.lists["ConnectionList"])
        if extra:
            raise DataError("[%s] %s: Invalid data in either LazyOpen, LazyClose or InitiallyConnected channel"
                            " lists. (0xBFFA5028)" % (section, pair_text(topo, sorted(extra)[0])))
    topo.mux = mux_section(ini, topo, "MuxList")
    topo.sfp_mux = dict(topo.mux) if topo.mux else mux_section(ini, topo, "SFPOnlyMuxList")
    return topo


def pair_text(topo, key):
    return "%s->%s" % (topo.channels[key[0]], topo.channels[key[1]])


# ----------------------------------------------------------------------------- product rules

def expected_channels(name, caps):
    wires, rows, columns, banks = caps
    if name.endswith("Matrix"):
        return ["r%d" % r for r in range(rows)] + ["c%d" % c for c in range(columns)]
    return ["ch%d" % n for n in range(banks * columns)] + ["com%d" % b for b in range(banks)]


def check_shape(topo, name, caps, report, where):
    """Channels, pairs and mux lists as the capability table describes the topology."""
    wires, rows, columns, banks = caps
    expected = expected_channels(name, caps)
    if topo.channels != expected:
        missing = [c for c in expected if c not in topo.channel_index]
        extra = [c for c in topo.channels if c not in expected]
        report.error(where, "channel list differs from the table (%d expected, %d found; missing %s; extra %s%s)"
                     % (len(expected), len(topo.channels), missing[:5], extra[:5],
                        "; order differs" if not missing and not extra else ""))
        return
    idx = topo.channel_index
    pairs = set(topo.lists["ConnectionList"])
    if name.endswith("Matrix"):
        want = {tuple(sorted((idx["r%d" % r], idx["c%d" % c]))) for r in range(rows) for c in range(columns)}
        if topo.mux:
            report.error(where, "a matrix has no mux list")
    else:
        want = {tuple(sorted((idx["ch%d" % n], idx["com%d" % (n // columns)]))) for n in range(banks * columns)}
        want_mux = {idx["com%d" % b]: {idx["ch%d" % n] for n in range(b * columns, (b + 1) * columns)}
                    for b in range(banks)}
        if topo.mux != want_mux:
            report.error(where, "[MuxList] is not one entry per common listing its bank's channels")
    if pairs != want:
        report.error(where, "[ConnectionList] pairs differ from the table (%d missing, %d extra)"
                     % (len(want - pairs), len(pairs - want)))


def exclusive(topo, p, q):
    """True when a common's mux list keeps the pairs p and q from being connected together."""
    for common, members in topo.mux.items():
        if common in p and common in q:
            x = p[0] if p[1] == common else p[1]
            y = q[0] if q[1] == common else q[1]
            if x != y and x in members and y in members:
                return True
    return False


def check_sharing(topo, report, where):
    """No relay in two pairs that can be connected at once, unless the lazy lists make it safe."""
    conn = topo.lists["ConnectionList"]
    lazy_open = topo.lists["LazyOpenConectionList"]
    lazy_close = topo.lists["LazyCloseConectionList"]
    ic, io = topo.initial_close, topo.initial_open
    for relay in sorted(io & ic):
        report.error(where, "relay %s is both in [InitialState] Open and Close" % relay)
    users = defaultdict(list)  # relay -> [(pair, role)]
    for role, table in (("connection", conn), ("lazy open", lazy_open), ("lazy close", lazy_close)):
        for pair, relay_names in table.items():
            for relay in relay_names:
                users[relay].append((pair, role))
            if role != "lazy open" and relay_names & io:
                report.error(where, "%s closes %s, which the initial state holds open"
                             % (pair_text(topo, pair), sorted(relay_names & io)))
            if role != "lazy close" and relay_names & ic:
                report.error(where, "%s %s %s, which the initial state closes as wiring"
                             % (pair_text(topo, pair), "disconnect opens" if role == "connection" else "connect opens",
                                sorted(relay_names & ic)))
    for pair, relay_names in lazy_open.items():
        both = relay_names & (conn.get(pair, set()) | lazy_close.get(pair, set()))
        if both:
            report.error(where, "%s both opens and closes %s" % (pair_text(topo, pair), sorted(both)))
    # (role of p, role of q) combinations that break q while p is used.
    harmful = {("connection", "connection"), ("connection", "lazy close"), ("lazy close", "connection"),
               ("lazy open", "connection"), ("connection", "lazy open"),
               ("lazy open", "lazy close"), ("lazy close", "lazy open")}
    conflicts = 0
    for relay, uses in users.items():
        for i in range(len(uses)):
            for j in range(i + 1, len(uses)):
                (p, rp), (q, rq) = uses[i], uses[j]
                if p == q or (rp, rq) not in harmful or exclusive(topo, p, q):
                    continue
                conflicts += 1
                if conflicts <= 10:
                    report.error(where, "relay %s: %s (%s) and %s (%s) can be connected at the same time"
                                 % (relay, pair_text(topo, p), rp, pair_text(topo, q), rq))
    if conflicts > 10:
        report.error(where, "... %d relay-sharing conflicts in all" % conflicts)
    for pair in conn:
        if not (conn[pair] or lazy_open.get(pair) or lazy_close.get(pair)):
            report.error(where, "%s switches no relay at all" % pair_text(topo, pair))


def check_drive_budget(topo, name, model, report, where):
    limit = MODELS[model][1]
    conn = topo.lists["ConnectionList"]
    lazy_close = topo.lists["LazyCloseConectionList"]
    base = len(topo.initial_close)
    if not topo.mux:
        report.detail(where, "%d relays closed at reset; crosspoints beyond %d are refused at run time"
                      % (base, limit - base))
        return
    worst = base
    for common, members in topo.mux.items():
        keys = [tuple(sorted((common, m))) for m in members]
        worst += max(len(conn.get(k, ())) for k in keys)
        worst += len(set().union(*(lazy_close.get(k, set()) for k in keys)))
    if worst > limit:
        report.error(where, "reset plus one connection per common may close %d relays, drive limit %d"
                     % (worst, limit))
    else:
        report.detail(where, "at most %d relays closed with every common connected (drive limit %d)"
                      % (worst, limit))


# ----------------------------------------------------------------------------- capability sources

def read_capability_sources(caps_dir, report):
    """Cross-check the built-in table with the capability classes when their sources are present."""
    if not os.path.isdir(caps_dir):
        report.warn(caps_dir, "capability sources not found; using the built-in table only")
        return
    found = {}
    pattern = re.compile(r'kName\s*=\s*"([^"]+)";\s*\w+\(\)\s*:\s*TopologyCaps\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,'
                         r'\s*(\d+)\s*\)')
    for entry in sorted(os.listdir(caps_dir)):
        if entry.endswith(".h"):
            with open(os.path.join(caps_dir, entry), encoding="utf-8") as f:
                for m in pattern.finditer(f.read()):
                    found[m.group(1)] = tuple(int(m.group(k)) for k in range(2, 6))
    if found != TOPOLOGIES:
        for name in sorted(set(found) | set(TOPOLOGIES)):
            if found.get(name) != TOPOLOGIES.get(name):
                report.error(caps_dir, "topology %r: sources say %s, this checker %s"
                             % (name, found.get(name), TOPOLOGIES.get(name)))


# ----------------------------------------------------------------------------- main

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=os.path.join(REPO, "data", "topology"))
    parser.add_argument("--capabilities", default=os.path.join(REPO, "src", "capabilities"))
    parser.add_argument("-v", "--verbose", action="store_true")
    args = parser.parse_args()
    report = Report(args.verbose)
    read_capability_sources(args.capabilities, report)

    expected_files = {os.path.normpath(os.path.join(args.data, m, m + ".shw")) for m in MODELS}
    expected_files |= {os.path.normpath(os.path.join(args.data, n.split("/", 1)[0], n.split("/", 1)[1] + ".top"))
                       for n in TOPOLOGIES}
    for model in sorted(MODELS):
        shw = os.path.join(args.data, model, model + ".shw")
        where = os.path.relpath(shw, args.data)
        try:
            relays = load_relay_names(shw, report, where)
        except DataError as e:
            report.error(where, str(e) + "; the model's topologies are not checked")
            continue
        count, _, pulsed = MODELS[model]
        if len(relays.names) != count:
            report.error(where, "%d relays, the capability table says %d" % (len(relays.names), count))
        report.info(where, "%d relays (table %d), hardware ids %d..%d%s"
                    % (len(relays.names), count, min(relays.ids, default=0), max(relays.ids, default=0),
                       ", pulse-driven" if pulsed else ""))
        used, all_loaded = set(), True
        for name in sorted(n for n in TOPOLOGIES if n.split("/", 1)[0] == model):
            caps = TOPOLOGIES[name]
            path = os.path.join(args.data, model, name.split("/", 1)[1] + ".top")
            where = name
            if len(name) > MAX_TOPOLOGY_NAME:
                report.error(where, "topology name longer than %d characters" % MAX_TOPOLOGY_NAME)
            try:
                topo = load_topology(path, relays, report, where)
            except DataError as e:
                report.error(where, str(e))
                all_loaded = False
                continue
            check_shape(topo, name, caps, report, where)
            check_sharing(topo, report, where)
            check_drive_budget(topo, name, model, report, where)
            for table in topo.lists.values():
                for relay_names in table.values():
                    used |= relay_names
            used |= topo.initial_open | topo.initial_close
            report.info(where, "%d channels, %d pairs, %d lazy-open, %d lazy-close, %d mux entries, "
                        "reset closes %d" % (len(topo.channels), len(topo.lists["ConnectionList"]),
                                             len(topo.lists["LazyOpenConectionList"]),
                                             len(topo.lists["LazyCloseConectionList"]), len(topo.mux),
                                             len(topo.initial_close)))
        unused = [n for n in relays.names if n not in used]
        if unused and all_loaded:
            report.warn(os.path.join(model, model + ".shw"),
                        "relays named by no topology of the model: %s" % ", ".join(unused))

    for dirpath, _, files in os.walk(args.data):
        for entry in files:
            path = os.path.normpath(os.path.join(dirpath, entry))
            if entry.endswith((".top", ".shw")) and path not in expected_files:
                report.warn(os.path.relpath(path, args.data), "not a file of the capability table")

    print("%d error(s), %d warning(s)" % (report.errors, report.warnings))
    return 1 if report.errors else 0


if __name__ == "__main__":
    sys.exit(main())
