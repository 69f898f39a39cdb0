#!/usr/bin/env python3
"""The threaded-label guard.

The ThreadSanitizer build (./build.sh tsan) compiles and runs only the tests whose names match the
threaded filters of tests/CMakeLists.txt (CORVANE_THREADED_TESTS for the library test programs,
_hosts_threaded for the product's stress program). A test that starts a thread but matches no
pattern is never run under the race detector, and nothing says so. This guard reads every test
source, finds the tests that start threads - std::thread, std::jthread, std::async, a YThread, a
YTaskPool or YTask, or a wait on the shared message thread - directly or through a helper function,
lambda or fixture of the same file (or a header of its folder), and fails naming each one the
filters leave out. Tests of the X server pass (the X11 and OpenGL filters) are left alone: they run
only under Xvfb, which the ThreadSanitizer run does not start.

usage: tools/check_threaded.py [source root]   (default: the checkout holding this script)
       tools/check_threaded.py --self-test      run the guard on scratch trees it must pass and fail
"""

import fnmatch
import os
import re
import sys
import tempfile

# What starts a thread (or waits for one the framework runs) in a test's own code.
THREAD_MARKER = re.compile(
    r"\bstd::(?:thread|jthread)\b(?!::)|\bstd::async\b|\bYThread\b|\bYTaskPool\b|\bYTask\b|\bYSharedMessageThread::Sync\b")
TEST_MACRO = re.compile(r"\b(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
INSTANTIATION = re.compile(r"\bINSTANTIATE_(?:TYPED_)?TEST_(?:SUITE|CASE)_P\s*\(\s*(\w*)\s*,\s*(\w+)\s*,")
# A named definition followed by its body: a function or method (name(...) qualifiers {), a class
# or struct (class Name ... {), a lambda bound to a name (name = [...](...) {).
FUNCTION_HEAD = re.compile(r"\b(\w+)\s*\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\)\s*"
                           r"(?:const\s*|noexcept\s*|override\s*|final\s*|->\s*[\w:<>,\s*&]+)*\{")
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)\b[^;{}()]*\{")
LAMBDA_HEAD = re.compile(r"\b(\w+)\s*=\s*\[[^\]]*\]\s*(?:\([^)]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept"}
TEST_KINDS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P"}


LITERAL_OR_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/|R\"([^(\s]*)\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'",
                                re.S)


def strip_code(text):
    """The source without comments and without the contents of string and character literals, with
    every offset kept (removed characters become spaces, newlines stay)."""
    def blank(m):
        token = m.group(0)
        kept = re.sub(r"[^\n]", " ", token)
        if token[0] in "\"'R":
            return token[0] + kept[1:-1] + token[-1]
        return kept
    return LITERAL_OR_COMMENT.sub(blank, text)


BRACE = re.compile(r"[{}]")


def body_end(code, open_brace):
    """The offset just after the brace that closes the one at open_brace."""
    depth = 0
    for m in BRACE.finditer(code, open_brace):
        depth += 1 if m.group(0) == "{" else -1
        if depth == 0:
            return m.end()
    return len(code)


def spans(code):
    """The named definitions of a source, each as (kind, name, start, end, head start): functions and
    methods, classes and structs, lambdas bound to a name, and the tests themselves."""
    found = []
    for kind, pattern in (("function", FUNCTION_HEAD), ("class", CLASS_HEAD), ("lambda", LAMBDA_HEAD)):
        for m in pattern.finditer(code):
            name = m.group(1)
            if name in KEYWORDS or name in TEST_KINDS:
                continue
            start = m.end() - 1
            found.append((kind, name, start, body_end(code, start), m.start()))
    for m in TEST_MACRO.finditer(code):
        brace = code.find("{", m.end())
        if brace >= 0:
            found.append(("test", m.group(3), brace, body_end(code, brace), m.start()))
    found.sort(key=lambda s: (s[2], -s[3]))
    return found


def containers(all_spans):
    """For each definition (sorted by start), the innermost one that holds it, or None at the top
    level: bodies nest as their braces do."""
    result, stack = {}, []
    for span in all_spans:
        while stack and stack[-1][3] <= span[2]:
            stack.pop()
        result[id(span)] = stack[-1] if stack and span[3] <= stack[-1][3] else None
        stack.append(span)
    return result


def threading_names(code_by_file, fixtures=()):
    """The names (functions, classes, lambdas, fixture methods) whose code starts threads,
    transitively within the sources given (a test source and the headers of its folder). A method of
    a helper class counts for its class, which a test names; a fixture's methods count by their own
    names, which its tests call, and the fixture itself only when it starts threads for every test
    (its constructor, SetUp or a member)."""
    units = []  # (name, texts that must not start threads, or name the marked)
    for code in code_by_file:
        all_spans = spans(code)
        outer_of = containers(all_spans)
        for span in all_spans:
            kind, name, start, end, head = span
            if kind == "test":
                continue
            outer = outer_of[id(span)]
            if outer is not None and outer[0] in ("function", "lambda", "test"):
                continue  # local to a body: that body's own text covers it
            body = code[start:end]
            if kind == "class":
                head_text = code[head:start]
                if name in fixtures:
                    # The class's own text without its methods' bodies, plus the set-up methods.
                    inner = [s for s in all_spans if outer_of[id(s)] is span and s[0] != "class"]
                    own, last = [], start
                    for s in inner:
                        own.append(code[last:s[2]])
                        last = s[3]
                    own.append(code[last:end])
                    texts = [head_text, "".join(own)]
                    texts += [code[s[2]:s[3]] for s in inner if s[1] in (name, "SetUp", "SetUpTestSuite")]
                else:
                    texts = [head_text, body]
                units.append((name, texts))
            elif outer is not None and outer[0] == "class" and outer[1] not in fixtures:
                continue  # a helper class's method: the class's text covers it
            else:
                units.append((name, [body]))
    marked = {name for name, texts in units if any(THREAD_MARKER.search(t) for t in texts)}
    while marked:
        uses = re.compile(r"\b(?:" + "|".join(sorted(marked)) + r")\b")
        more = {name for name, texts in units if name not in marked and any(uses.search(t) for t in texts)}
        if not more:
            break
        marked |= more
    return marked


_READ = {}


def read_code(path):
    """A source as strip_code leaves it, read once per run (a folder's headers serve each source)."""
    if path not in _READ:
        with open(path, encoding="utf-8", errors="replace") as f:
            _READ[path] = strip_code(f.read())
    return _READ[path]


def threaded_tests(path, headers):
    """The tests of one source that start threads, as (test name as Google Test lists it, line)."""
    code = read_code(path)
    header_code = [read_code(header) for header in headers]
    # Nothing here names a way to start a thread: no test of this source can.
    if not any(THREAD_MARKER.search(c) for c in [code] + header_code):
        return []
    fixtures = {m.group(2) for m in TEST_MACRO.finditer(code) if m.group(1) != "TEST"}
    names = threading_names([code] + header_code, fixtures)
    uses = re.compile(r"\b(?:" + "|".join(sorted(names)) + r")\b") if names else None
    prefixes = {}
    for m in INSTANTIATION.finditer(code):
        prefixes.setdefault(m.group(2), []).append(m.group(1))
    result = []
    for m in TEST_MACRO.finditer(code):
        kind, suite, test = m.groups()
        if test.startswith("DISABLED_") or suite.startswith("DISABLED_"):
            continue
        brace = code.find("{", m.end())
        if brace < 0:
            continue
        body = code[brace:body_end(code, brace)]
        starts = THREAD_MARKER.search(body) or (uses is not None and uses.search(body))
        # A fixture whose own code starts threads starts them for every test of it.
        if not starts and kind != "TEST" and names and suite in names:
            starts = True
        if not starts:
            continue
        line = code.count("\n", 0, m.start()) + 1
        if kind == "TEST_P":
            full = ["%s/%s.%s/0" % (p, suite, test) if p else "%s.%s/0" % (suite, test)
                    for p in prefixes.get(suite, ["Instances"])]
        elif kind == "TYPED_TEST":
            full = ["%s/0.%s" % (suite, test)]
        elif kind == "TYPED_TEST_P":
            full = ["%s/%s/0.%s" % (p, suite, test) if p else "%s/0.%s" % (suite, test)
                    for p in prefixes.get(suite, ["Instances"])]
        else:
            full = ["%s.%s" % (suite, test)]
        result.append((full, line))
    return result


def cmake_patterns(cmake_text):
    """The library programs' threaded patterns and the stress program's, from tests/CMakeLists.txt."""
    text = "\n".join(line.split("#", 1)[0] for line in cmake_text.splitlines())
    m = re.search(r"set\(CORVANE_THREADED_TESTS\b(.*?)\)", text, re.S)
    library = m.group(1).split() if m else []
    m = re.search(r'set\(_hosts_threaded\s+"([^"]*)"\)', text)
    hosts = m.group(1).split(":") if m else []
    # The tests of the X server pass: ctest runs them under Xvfb, which the ThreadSanitizer run has not.
    display = []
    for variable in ("CORVANE_X11_FILTER", "CORVANE_GL_FILTER", "_hosts_x11"):
        m = re.search(r'set\(%s\s+"([^"]*)"\)' % variable, text)
        if m:
            display += m.group(1).split(":")
    return library, hosts, display


def matches(name, patterns):
    return any(fnmatch.fnmatchcase(name, p) for p in patterns)


def check(root):
    tests_dir = os.path.join(root, "tests")
    cmake_file = os.path.join(tests_dir, "CMakeLists.txt")
    with open(cmake_file, encoding="utf-8") as f:
        library, hosts, display = cmake_patterns(f.read())
    if not library:
        print("check_threaded: no CORVANE_THREADED_TESTS list in %s" % cmake_file, file=sys.stderr)
        return 1
    missing, found = [], 0
    for folder, _dirs, files in sorted(os.walk(tests_dir)):
        rel = os.path.relpath(folder, tests_dir).replace(os.sep, "/")
        if rel.split("/")[0] == "fuzz":
            continue
        headers = [os.path.join(folder, f) for f in sorted(files) if f.endswith(".h")]
        patterns = hosts if rel == "hosts/stress" else library
        for name in sorted(files):
            if not name.endswith(".cpp"):
                continue
            path = os.path.join(folder, name)
            for full, line in threaded_tests(path, headers):
                if any(matches(n, display) for n in full):
                    continue
                found += 1
                if not any(matches(n, patterns) for n in full):
                    missing.append("%s:%d: %s" % (os.path.relpath(path, root), line, full[0]))
    if missing:
        print("check_threaded: these tests start threads but no threaded pattern of tests/CMakeLists.txt "
              "names them, so ThreadSanitizer never runs them (add a pattern, or for the stress "
              "program put Threads in the name):", file=sys.stderr)
        for entry in missing:
            print("  " + entry, file=sys.stderr)
        return 1
    print("check_threaded: all %d tests that start threads carry the threaded label" % found)
    return 0


def self_test():
    """The guard on a scratch tree: a labelled test passes; a test that starts a thread itself,
    through a helper or through its fixture, unlabelled, is named."""
    script = os.path.abspath(__file__)
    status = 0
    with tempfile.TemporaryDirectory() as scratch:
        os.makedirs(os.path.join(scratch, "tests", "core"))
        os.makedirs(os.path.join(scratch, "tests", "hosts", "stress"))

        def write(rel, text):
            with open(os.path.join(scratch, rel), "w", encoding="utf-8") as f:
                f.write(text)

        def expect(want, what, text=None):
            nonlocal status
            import subprocess
            run = subprocess.run([sys.executable, script, scratch], capture_output=True, text=True)
            got = "pass" if run.returncode == 0 else "fail"
            if got != want or (text is not None and text not in run.stderr):
                print("check_threaded self-test: %s: expected %s%s, got %s:\n%s" %
                      (what, want, " naming '%s'" % text if text else "", got, run.stderr), file=sys.stderr)
                status = 1

        write("tests/CMakeLists.txt", 'set(CORVANE_THREADED_TESTS\n  # a comment (with parentheses)\n'
              '  YLockTest.* */YKernelTest.*Threads*\n)\nset(_hosts_threaded "*Threads*")\n'
              'set(CORVANE_X11_FILTER "*YX11*")\n')
        write("tests/core/YLockTest.cpp", '// std::thread in a comment\nTEST(YLockTest, Waits) {\n'
              '  std::thread t([] {});\n  t.join();\n}\n')
        write("tests/core/YPlainTest.cpp", 'TEST(YPlainTest, Adds) {\n  const char* s = "std::thread";\n}\n'
              'TEST(YX11WindowTest, Shows) { std::thread t; }\n')
        write("tests/hosts/stress/StressTest.cpp", 'TEST(StressTest, ManyThreads) { std::thread t; }\n')
        expect("pass", "labelled tests, markers in comments and strings, an X server test")

        write("tests/core/YPlainTest.cpp", 'void Spawn() {\n  std::async([] {});\n}\nvoid Twice() { Spawn(); }\n'
              'TEST(YPlainTest, Adds) {\n  Twice();\n}\n')
        expect("fail", "a helper's helper starts a thread", "tests/core/YPlainTest.cpp:5: YPlainTest.Adds")

        write("tests/core/YPlainTest.cpp", 'class YPlainTest : public ::testing::Test {\n protected:\n'
              '  void SetUp() override { pool_ = new YTaskPool(2); }\n  YTaskPool* pool_;\n};\n'
              'TEST_F(YPlainTest, Adds) {\n}\n')
        expect("fail", "a fixture starts threads", "YPlainTest.Adds")

        write("tests/core/YPlainTest.cpp", 'TEST_P(YKernelTest, Threads) { std::thread t; }\n'
              'TEST_P(YKernelTest, Other) { std::thread t; }\nINSTANTIATE_TEST_SUITE_P(Tiers, YKernelTest, x);\n')
        expect("fail", "a parameterised test", "Tiers/YKernelTest.Other/0")

        write("tests/core/YPlainTest.cpp", 'TEST(YPlainTest, Adds) {}\n')
        write("tests/hosts/stress/StressTest.cpp", 'TEST(StressTest, Many) { YSharedMessageThread::Sync(); }\n')
        expect("fail", "the stress program's own pattern", "StressTest.Many")
    return status


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return check(root)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
