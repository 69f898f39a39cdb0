/*
 * Wraps one Xlib connection for the GUI: windows, painting, pointer, cursors, clipboard and
 * events. Calls that talk to the server mostly run inside a Batch, which puts OnXError in place of
 * Xlib's default handler, so that a window destroyed by another client is counted and remembered
 * in gone_ instead of ending the process. Methods taking a window consult that set first and
 * return early. NextEvent turns X events into YPlatformX11Event values, marks destroyed windows as
 * gone and answers other clients' clipboard requests on the way, so clipboard text is served only
 * while events are being read.
 */
#include "platform/gui/YPlatformX11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The display whose batch is open (one connection per process) and the handler it replaced.
YPlatformX11Display* gBatchOwner = nullptr;
// Xlib hands an error handler no context argument, so the open batch leaves here what OnXError
// needs. The pointers are meaningful only while gBatchOwner is set.
Display* gBatchDisplay = nullptr;
XErrorHandler gPreviousHandler = nullptr;
int32_t* gErrorCount = nullptr;
std::string* gErrorText = nullptr;
std::set<uint64_t>* gGoneWindows = nullptr;

// Runs inside whichever Xlib call happens to read the error, which may be later than the request
// that caused it. It must not send requests itself, so it only records: the count lets callers
// compare before and after, and the resource identifier marks the window as gone.
int OnXError(Display* display, XErrorEvent* error) {
  if (display == gBatchDisplay && gBatchOwner != nullptr) {
    ++*gErrorCount;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    *gErrorText = text;
    // Requests that accept windows and pixmaps alike, such as reading a geometry or putting an
    // image, report a missing window as BadDrawable, the others as BadWindow. Both mean that the
    // identifier no longer works.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) gGoneWindows->insert(error->resourceid);
    return 0;
  }
  // Errors of another connection in the process, or outside a batch, are not ours to swallow and
  // go to the handler that was there before.
  return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}

// Win32-numbered virtual keys of the keysyms the controls know.
int32_t VirtualKeyOf(KeySym key) noexcept {
  // Both letter cases give one key: XK_b and XK_B are both 0x42. The ranges rely on the keysyms of
  // letters, digits and function keys being consecutive, so XK_F5 gives 0x70 + 4 = 0x74. An
  // unknown keysym gives 0, and the key press still carries its text.
  if (key >= XK_a && key <= XK_z) return 0x41 + static_cast<int32_t>(key - XK_a);
  if (key >= XK_A && key <= XK_Z) return 0x41 + static_cast<int32_t>(key - XK_A);
  if (key >= XK_0 && key <= XK_9) return 0x30 + static_cast<int32_t>(key - XK_0);
  if (key >= XK_F1 && key <= XK_F24) return 0x70 + static_cast<int32_t>(key - XK_F1);
  switch (key) {
    case XK_BackSpace: return 0x08;
    case XK_Tab: return 0x09;
    case XK_Return:
    case XK_KP_Enter: return 0x0D;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Prior: return 0x21;
    case XK_Next: return 0x22;
    case XK_End: return 0x23;
    case XK_Home: return 0x24;
    case XK_Left: return 0x25;
    case XK_Up: return 0x26;
    case XK_Right: return 0x27;
    case XK_Down: return 0x28;
    case XK_Insert: return 0x2D;
    case XK_Delete: return 0x2E;
    case XK_Shift_L: return 0xA0;
    case XK_Shift_R: return 0xA1;
    case XK_Control_L: return 0xA2;
    case XK_Control_R: return 0xA3;
    case XK_Alt_L: return 0xA4;
    case XK_Alt_R: return 0xA5;
    default: return 0;
  }
}

// Pairs a cursor name with its glyph in the X cursor font, for the lookup in CreateNamedCursor. A
// name that is not in the table has no cursor.
struct NamedCursor {
  const char* name;
  unsigned int shape;
};
constexpr NamedCursor kNamedCursors[] = {
    {"left_ptr", XC_left_ptr},         {"watch", XC_watch},
    {"crosshair", XC_crosshair},       {"xterm", XC_xterm},
    {"hand2", XC_hand2},               {"X_cursor", XC_X_cursor},
    {"fleur", XC_fleur},               {"bottom_right_corner", XC_bottom_right_corner},
    {"sb_v_double_arrow", XC_sb_v_double_arrow}, {"sb_h_double_arrow", XC_sb_h_double_arrow},
    {"plus", XC_plus},
};

// The protocol carries window sizes in 16 bits and refuses a zero width or height with an error. A
// size of 0 therefore becomes 1, and 40000 becomes 32767, before the cast to unsigned, where a
// negative length would turn into a huge one.
int32_t ClampLength(int32_t length) noexcept { return std::clamp(length, 1, 32767); }

// The monotonic clock, so that a change of the system time cannot stretch or cut short the wait in
// GetClipboardText.
int64_t NowMs() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// Holds the Xlib objects behind the class. The GCs, the OpenGL colormap and the shared image start
// out empty and are made on first use, so code that needs one has to check it; the visual, the
// colormap and the atoms are set once in Open.
struct YPlatformX11Display::Native {
  Display* display = nullptr;
  Visual* visual = nullptr;
  Colormap colormap = 0;
  // The OpenGL pixel format's visual and a colormap for it, once chosen.
  Visual* glVisual = nullptr;
  // Stays 0 until SetOpenGLVisual succeeds; CreateWindow then uses it together with glVisual,
  // since a window's colormap must belong to the window's visual.
  Colormap glColormap = 0;
  GC gc = nullptr;
  GC invertGc = nullptr;  // the root window's, inverting through every window (InvertFrame)
  XIM im = nullptr;
  XIC ic = nullptr;
  Atom wmProtocols = 0, wmDelete = 0, netWmName = 0, utf8 = 0, motifHints = 0, windowType = 0, typeUtility = 0,
       typeDialog = 0, typePopupMenu = 0, wmState = 0, stateAbove = 0, workArea = 0, currentDesktop = 0, clipboard = 0, targets = 0,
       transfer = 0;
  // The shared-memory segment of the fast path, grown to the largest area so far.
  XShmSegmentInfo shm{};
  XImage* shmImage = nullptr;
  int32_t shmWidth = 0;
  int32_t shmHeight = 0;

  // Safe to repeat: without an image it does nothing. The order matters: the server is told to
  // detach and the XSync waits until it has done so, and only then does our own mapping go. A put
  // still in the request buffer is thus carried out before the memory disappears.
  void FreeShm() {
    if (shmImage == nullptr) return;
    XShmDetach(display, &shm);
    XSync(display, False);
    XDestroyImage(shmImage);
    shmdt(shm.shmaddr);
    shmImage = nullptr;
    shmWidth = shmHeight = 0;
  }
};

// Our error handler for the calls of one batch, closed by a synchronisation so that every error the
// batch caused is seen while the handler is ours. A batch that sends no request (reading events,
// flushing) needs no round trip: sync false leaves it out.
YPlatformX11Display::Batch::Batch(YPlatformX11Display& owner, bool sync) : owner_(owner), sync_(sync) {
  // Batches may nest; the depth counter lets only the outermost one install the handler.
  // Installing it twice would save OnXError as its own predecessor, and errors passed on would
  // then call it without end.
  if (owner_.batchDepth_++ > 0) return;
  gBatchOwner = &owner_;
  gBatchDisplay = owner_.native_->display;
  gErrorCount = &owner_.errors_;
  gErrorText = &owner_.lastError_;
  gGoneWindows = &owner_.gone_;
  gPreviousHandler = XSetErrorHandler(&OnXError);
}

YPlatformX11Display::Batch::~Batch() {
  // The outermost batch alone synchronises, and its own sync flag decides. An inner batch closes
  // without a round trip, so code that compares errors_ just after its batch relies on that batch
  // being the outermost.
  if (--owner_.batchDepth_ > 0) return;
  // Synchronise first, restore the handler second: an error still on its way would otherwise reach
  // the previous handler, and Xlib's default one ends the process.
  if (sync_) XSync(owner_.native_->display, False);
  XSetErrorHandler(gPreviousHandler);
  gBatchOwner = nullptr;
  gBatchDisplay = nullptr;
  gPreviousHandler = nullptr;
}

void* YPlatformX11Display::GetNativeDisplay() const noexcept { return native_->display; }

// Returns null when no display is named, the connection fails or the screen has no 24-bit
// TrueColor visual. A null name falls back to the DISPLAY variable, and an empty one counts as
// none.
std::unique_ptr<YPlatformX11Display> YPlatformX11Display::Open(const char* name) {
  const char* where = name != nullptr ? name : std::getenv("DISPLAY");
  if (where == nullptr || *where == '\0') return nullptr;
  // A server busy with a client that just left (Xvfb after an OpenGL client) may reset or refuse a
  // new connection for a moment: a few tries for those, none for a server that is not there.
  Display* display = nullptr;
  for (int attempt = 0; attempt < 5 && display == nullptr; ++attempt) {
    // Cleared before each try because a failed XOpenDisplay need not set errno, and a value left
    // by an earlier call would be taken for a reason to retry. The pauses grow with the attempt:
    // 10 ms after the first failure, 20 ms after the second, up to 50 ms.
    errno = 0;
    display = XOpenDisplay(where);
    if (display != nullptr || (errno != EAGAIN && errno != ECONNRESET)) break;
    const timespec pause{0, 10000000L * (attempt + 1)};
    nanosleep(&pause, nullptr);
  }
  if (display == nullptr) return nullptr;
  const int screen = DefaultScreen(display);
  XVisualInfo info{};
  // The visual is a precondition for the rest: CreateWindow asks for depth 24 and PutImage sends
  // 32-bit pixels with 8 bits a colour. A screen without such a visual is refused here rather than
  // failing at the first window.
  if (XMatchVisualInfo(display, screen, 24, TrueColor, &info) == 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  std::unique_ptr<YPlatformX11Display> result(new YPlatformX11Display);
  result->native_ = std::make_unique<Native>();
  Native& n = *result->native_;
  n.display = display;
  n.visual = info.visual;
  result->root_ = RootWindow(display, screen);
  // The batch refers to the object on the heap, not to the local pointer, so it may still close,
  // and synchronise, after result has been moved into the return value. It is declared after
  // result so that it is also destroyed before it.
  Batch batch(*result);
  n.colormap = XCreateColormap(display, result->root_, n.visual, AllocNone);
  const auto atom = [display](const char* atomName) { return XInternAtom(display, atomName, False); };
  n.wmProtocols = atom("WM_PROTOCOLS");
  n.wmDelete = atom("WM_DELETE_WINDOW");
  n.netWmName = atom("_NET_WM_NAME");
  n.utf8 = atom("UTF8_STRING");
  n.motifHints = atom("_MOTIF_WM_HINTS");
  n.windowType = atom("_NET_WM_WINDOW_TYPE");
  n.typeUtility = atom("_NET_WM_WINDOW_TYPE_UTILITY");
  n.typeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  n.typePopupMenu = atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
  n.wmState = atom("_NET_WM_STATE");
  n.stateAbove = atom("_NET_WM_STATE_ABOVE");
  n.workArea = atom("_NET_WORKAREA");
  n.currentDesktop = atom("_NET_CURRENT_DESKTOP");
  n.clipboard = atom("CLIPBOARD");
  n.targets = atom("TARGETS");
  n.transfer = atom("CORVANE_SELECTION");
  // Held keys repeat as presses without releases in between, as the controls expect.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported);
  // The local input method composes UTF-8 text without a server; a locale it cannot serve leaves
  // the Latin-1 lookup.
  XSetLocaleModifiers("@im=none");
  // Either of the two may fail and leave ic null. That is not an error of Open: NextEvent looks at
  // ic for each key press and chooses the lookup by it.
  n.im = XOpenIM(display, nullptr, nullptr, nullptr);
  if (n.im != nullptr) {
    n.ic = XCreateIC(n.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, nullptr);
  }
  // Shared memory only for a local server: a remote one cannot see our segment.
  const char* text = DisplayString(display);
  // Names such as ":0" or "unix:0" are local sockets. A forwarded display such as "localhost:10.0"
  // is not counted as local although its host name looks so, because the real server may be on
  // another machine.
  const bool local = text != nullptr && (text[0] == ':' || std::strncmp(text, "unix:", 5) == 0);
  result->shmAvailable_ = local && XShmQueryExtension(display) == True;
  // The resource string is the copy Xlib took when connecting, so later changes of the setting are
  // not seen here. The 8 skips "Xft.dpi:", and strtod skips the blanks after it: "Xft.dpi:\t143.7"
  // gives 143.7, stored as 144. A value outside 24 to 960, including the 0 of unreadable text,
  // leaves dpi_ as it was.
  if (const char* resources = XResourceManagerString(display)) {
    if (const char* at = std::strstr(resources, "Xft.dpi:")) {
      const double dpi = std::strtod(at + 8, nullptr);
      if (dpi >= 24 && dpi <= 960) result->dpi_ = static_cast<int32_t>(dpi + 0.5);
    }
  }
  // A selection needs a window as its owner and as the place where answers are delivered. This one
  // is InputOnly and is not mapped here, so nothing shows; it can still hold properties, which is
  // what GetClipboardText uses it for.
  XSetWindowAttributes attributes{};
  result->selectionWindow_ = XCreateWindow(display, result->root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                           0, &attributes);
  return result;
}

YPlatformX11Display::~YPlatformX11Display() {
  if (native_ == nullptr) return;
  Native& n = *native_;
  {
    Batch batch(*this);
    n.FreeShm();
    if (n.ic != nullptr) XDestroyIC(n.ic);
    if (n.im != nullptr) XCloseIM(n.im);
    if (n.gc != nullptr) XFreeGC(n.display, n.gc);
    if (n.invertGc != nullptr) XFreeGC(n.display, n.invertGc);
    if (selectionWindow_ != 0) XDestroyWindow(n.display, selectionWindow_);
    if (n.glColormap != 0) XFreeColormap(n.display, n.glColormap);
    XFreeColormap(n.display, n.colormap);
  }
  XCloseDisplay(n.display);
}

// For waiting on the connection together with other descriptors. Events that Xlib has already read
// into its queue do not make it readable, so look at HasQueuedEvents before sleeping on it.
int YPlatformX11Display::GetDescriptor() const noexcept { return ConnectionNumber(native_->display); }

// Reads what Xlib keeps about the screen and sends no request, so it needs no batch.
void YPlatformX11Display::GetScreenSize(int32_t& width, int32_t& height) const noexcept {
  Display* d = native_->display;
  width = DisplayWidth(d, DefaultScreen(d));
  height = DisplayHeight(d, DefaultScreen(d));
}

// Starts from the whole screen and narrows it only if the window manager publishes a usable area.
// The properties on the root window may be missing, short or of another format, and the full
// screen then stands.
void YPlatformX11Display::GetWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  Batch batch(*this);
  Native& n = *native_;
  x = y = 0;
  GetScreenSize(width, height);
  const auto readCardinals = [&](Atom property, long count, std::vector<long>& values) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    values.clear();
    if (XGetWindowProperty(n.display, root_, property, 0, count, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit systems, although the
      // server holds 32-bit values. Reading them as int32_t would mix up the numbers. Other
      // formats are left as an empty list.
      if (format == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
      }
      XFree(data);
    }
  };
  std::vector<long> desktop, areas;
  readCardinals(n.currentDesktop, 1, desktop);
  const long index = desktop.empty() ? 0 : desktop[0];
  // The property holds four numbers per desktop: x, y, width and height. For desktop 2 this reads
  // 4 * 3 = 12 values and uses those at 8 to 11. The size check below keeps the indexes inside the
  // list when fewer came back.
  readCardinals(n.workArea, 4 * (index + 1), areas);
  if (static_cast<long>(areas.size()) >= 4 * (index + 1) && areas[4 * index + 2] > 0 && areas[4 * index + 3] > 0) {
    x = static_cast<int32_t>(areas[4 * index]);
    y = static_cast<int32_t>(areas[4 * index + 1]);
    width = static_cast<int32_t>(areas[4 * index + 2]);
    height = static_cast<int32_t>(areas[4 * index + 3]);
  }
}

// ---- windows ----

uint64_t YPlatformX11Display::CreateWindow(uint64_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                           bool openGL) {
  Batch batch(*this);
  Native& n = *native_;
  // An OpenGL window requested before SetOpenGLVisual has succeeded is made with the ordinary
  // visual; the caller gets a window, not an error.
  const bool gl = openGL && n.glVisual != nullptr;
  XSetWindowAttributes attributes{};
  // Colormap and border pixel have to be given explicitly. Left out, they are inherited from the
  // parent, and the server refuses the window with BadMatch when the parent's visual or depth
  // differs, as it can under a foreign host window.
  attributes.colormap = gl ? n.glColormap : n.colormap;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // our paint covers it: no flash of a background colour
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                          LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
  const Window made = XCreateWindow(n.display, parent != 0 ? parent : root_, x, y,
                                    static_cast<unsigned>(ClampLength(width)),
                                    static_cast<unsigned>(ClampLength(height)), 0, 24, InputOutput,
                                    gl ? n.glVisual : n.visual,
                                    CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  if (made == 0) return 0;
  // An identifier the server hands out again is a new window.
  gone_.erase(made);
  XSetWMProtocols(n.display, made, &n.wmDelete, 1);
  // One GC serves the windows of this class. A GC fits only drawables of the depth and screen it
  // was made for, so it is made from the first window, of depth 24, and not from the root, whose
  // depth may be another.
  if (n.gc == nullptr) n.gc = XCreateGC(n.display, made, 0, nullptr);
  // XCreateWindow picks the identifier on our side and returns it before the server has agreed. If
  // the server refused, the WM_PROTOCOLS change that follows fails with BadWindow for this very
  // identifier and OnXError puts it into gone_. The round trip makes that visible before the
  // check.
  XSync(n.display, False);
  if (gone_.count(made) != 0) return 0;
  return made;
}

// Must come before the OpenGL windows that are to use the visual, since a window keeps the visual
// it was created with. Asking again for the current visual succeeds at once; on failure the
// earlier choice stays in force.
bool YPlatformX11Display::SetOpenGLVisual(uint64_t visualId) {
  Native& n = *native_;
  if (n.glVisual != nullptr && glVisual_ == visualId) return true;
  XVisualInfo wanted{};
  wanted.visualid = visualId;
  wanted.screen = DefaultScreen(n.display);
  wanted.depth = 24;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found =
      XGetVisualInfo(n.display, VisualIDMask | VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
  if (found == nullptr || count < 1) {
    if (found != nullptr) XFree(found);
    return false;
  }
  // The software path puts 32-bit pixels on these windows too: the layout must be ours.
  const bool layout = found[0].red_mask == 0xFF0000 && found[0].green_mask == 0xFF00 && found[0].blue_mask == 0xFF;
  // The Visual belongs to the display and outlives the list, so it may be kept after XFree; the
  // XVisualInfo entries may not.
  Visual* visual = found[0].visual;
  XFree(found);
  if (!layout) return false;
  Batch batch(*this);
  if (n.glColormap != 0) XFreeColormap(n.display, n.glColormap);
  n.glColormap = XCreateColormap(n.display, root_, visual, AllocNone);
  n.glVisual = visual;
  glVisual_ = visualId;
  return true;
}

// Returns 0 for no window, a gone one or a failed query. The batch is closed before gone_ is
// looked at a second time, because the window may have been destroyed between the first check and
// the request.
uint64_t YPlatformX11Display::GetWindowVisual(uint64_t window) {
  if (window == 0 || IsGone(window)) return 0;
  XWindowAttributes attributes{};
  Status got = 0;
  {
    Batch batch(*this);
    got = XGetWindowAttributes(native_->display, window, &attributes);
  }
  if (got == 0 || IsGone(window) || attributes.visual == nullptr) return 0;
  return XVisualIDFromVisual(attributes.visual);
}

void YPlatformX11Display::DestroyWindow(uint64_t window) {
  if (window == 0) return;
  // A window the server has already destroyed, for example together with its host's parent window,
  // gets no second request. The identifier is marked as gone in both cases, so later calls with it
  // return early without waiting for the DestroyNotify event.
  if (gone_.count(window) == 0) {
    Batch batch(*this);
    XDestroyWindow(native_->display, window);
  }
  gone_.insert(window);
}

// A parent of 0 means the root window. XReparentWindow reports nothing itself; success is judged
// by the error count, which is compared only after the batch has synchronised. Inside the block
// the count could still miss an error on its way.
bool YPlatformX11Display::Reparent(uint64_t window, uint64_t parent, int32_t x, int32_t y) {
  if (IsGone(window) || IsGone(parent)) return false;
  const int32_t before = errors_;
  {
    Batch batch(*this);
    XReparentWindow(native_->display, window, parent != 0 ? parent : root_, x, y);
  }
  return errors_ == before;
}

void YPlatformX11Display::SetMapped(uint64_t window, bool mapped) {
  if (IsGone(window)) return;
  Batch batch(*this);
  if (mapped) {
    XMapWindow(native_->display, window);
  } else {
    XUnmapWindow(native_->display, window);
  }
}

void YPlatformX11Display::MoveResize(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XMoveResizeWindow(native_->display, window, x, y, static_cast<unsigned>(ClampLength(width)),
                    static_cast<unsigned>(ClampLength(height)));
}

void YPlatformX11Display::Resize(uint64_t window, int32_t width, int32_t height) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XResizeWindow(native_->display, window, static_cast<unsigned>(ClampLength(width)),
                static_cast<unsigned>(ClampLength(height)));
}

// XSelectInput replaces our whole mask on the window. It is meant for windows of other clients: on
// one from CreateWindow it would switch off painting, pointer and key events. Afterwards NextEvent
// delivers Configure and Destroyed for the watched window.
bool YPlatformX11Display::WatchGeometry(uint64_t window) {
  if (IsGone(window)) return false;
  const int32_t before = errors_;
  {
    // Our own client's mask on that window: the host's mask is its own and stays as it was.
    Batch batch(*this);
    XSelectInput(native_->display, window, StructureNotifyMask);
  }
  return errors_ == before;
}

// Gives the rectangle in root coordinates. The position XGetGeometry reports is relative to the
// parent, which may be a window manager's frame, so only the size is taken from it and the corner
// is translated to the root. On failure the outputs keep their values.
bool YPlatformX11Display::GetScreenRect(uint64_t window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  if (IsGone(window)) return false;
  Batch batch(*this);
  Window root = 0, child = 0;
  int gx = 0, gy = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (XGetGeometry(native_->display, window, &root, &gx, &gy, &w, &h, &border, &depth) == 0) return false;
  int sx = 0, sy = 0;
  if (XTranslateCoordinates(native_->display, window, root_, 0, 0, &sx, &sy, &child) == 0) return false;
  x = sx;
  y = sy;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

uint64_t YPlatformX11Display::GetParent(uint64_t window) {
  if (IsGone(window)) return 0;
  Batch batch(*this);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(native_->display, window, &root, &parent, &children, &count) == 0) return 0;
  // The list of children is not wanted, but Xlib allocates it and the caller has to free it; it is
  // null for a window without children.
  if (children != nullptr) XFree(children);
  return parent;
}

// Climbs until the parent is the root window. Under a window manager that wraps windows in frames
// the result is the frame, not the application's own window. The root itself has no parent and
// gives 0, as does a window that vanishes during the climb. Each step costs a round trip.
uint64_t YPlatformX11Display::GetTopLevel(uint64_t window) {
  // A bounded walk: a tree deeper than this is not one a window manager makes.
  uint64_t at = window;
  for (int32_t i = 0; i < 64 && at != 0; ++i) {
    const uint64_t parent = GetParent(at);
    if (parent == 0) return 0;
    if (parent == root_) return at;
    at = parent;
  }
  return at;
}

void YPlatformX11Display::SetTitle(uint64_t window, const std::string& utf8) {
  if (IsGone(window)) return;
  Batch batch(*this);
  Native& n = *native_;
  XChangeProperty(n.display, window, n.netWmName, n.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XChangeProperty(n.display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void YPlatformX11Display::SetFreeWindowHints(uint64_t window, bool tool, bool topmost, uint64_t transientFor) {
  if (IsGone(window)) return;
  Batch batch(*this);
  Native& n = *native_;
  // flags: decorations given; decorations: none.
  const long motif[5] = {2, 0, 0, 0, 0};
  XChangeProperty(n.display, window, n.motifHints, n.motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  // Stored as an Atom, which is as wide as a long, because Xlib reads format 32 data as an array
  // of longs; a 32-bit variable would make it read past the end.
  const Atom type = tool ? n.typeUtility : n.typeDialog;
  XChangeProperty(n.display, window, n.windowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  // The property speaks for a window not mapped yet; a mapped one asks the window manager, which may
  // ignore it.
  if (topmost) {
    XChangeProperty(n.display, window, n.wmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&n.stateAbove), 1);
  } else {
    XDeleteProperty(n.display, window, n.wmState);
  }
  // A request to the window manager goes as a client message sent to the root window, with the two
  // substructure masks so that the window manager, which listens there, receives it. The window
  // field names the window meant, not the one the event is sent to.
  XEvent ask{};
  ask.xclient.type = ClientMessage;
  ask.xclient.window = window;
  ask.xclient.message_type = n.wmState;
  ask.xclient.format = 32;
  ask.xclient.data.l[0] = topmost ? 1 : 0;  // add or remove
  ask.xclient.data.l[1] = static_cast<long>(n.stateAbove);
  ask.xclient.data.l[3] = 1;  // from a normal application
  XSendEvent(n.display, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
  // Without an owner the property is removed, so that a window which was transient before does not
  // stay tied to its former owner.
  if (transientFor != 0 && !IsGone(transientFor)) {
    XSetTransientForHint(n.display, window, transientFor);
  } else {
    XDeleteProperty(n.display, window, XA_WM_TRANSIENT_FOR);
  }
}

// Override-redirect makes the window manager leave the window alone: no frame, no placement, no
// focus handling. It is consulted when the window is mapped, so set it before SetMapped.
void YPlatformX11Display::SetPopupMenu(uint64_t window, bool menu) {
  if (IsGone(window)) return;
  Batch batch(*this);
  Native& n = *native_;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = menu ? True : False;
  // Saved under: the windows below need no repaint when a menu goes.
  attributes.save_under = menu ? True : False;
  XChangeWindowAttributes(n.display, window, CWOverrideRedirect | CWSaveUnder, &attributes);
  if (menu) {
    XChangeProperty(n.display, window, n.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&n.typePopupMenu), 1);
  }
}

// The result speaks for the pointer alone. A grab is refused, among other reasons, while another
// client holds one or while the window is not viewable, so the menu has to be mapped first.
// UngrabForMenu is the counterpart.
bool YPlatformX11Display::GrabForMenu(uint64_t window) {
  if (IsGone(window)) return false;
  Batch batch(*this);
  Display* d = native_->display;
  // Events in our other windows stay theirs; a press anywhere else comes to the menu.
  const bool pointer = XGrabPointer(d, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  // The keys are asked for too; a menu without them still closes by the pointer.
  XGrabKeyboard(d, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  return pointer;
}

void YPlatformX11Display::UngrabForMenu() {
  Batch batch(*this);
  XUngrabPointer(native_->display, CurrentTime);
  XUngrabKeyboard(native_->display, CurrentTime);
}

// Lengths are clamped as in MoveResize, and a maximum below the minimum is raised to it: a minimum
// of 200 with a maximum of 100 gives 200 for both, a fixed size rather than contradictory limits.
void YPlatformX11Display::SetSizeHints(uint64_t window, int32_t minWidth, int32_t minHeight, int32_t maxWidth,
                                       int32_t maxHeight, int32_t x, int32_t y) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XSizeHints hints{};
  // The place goes with the limits: a window manager that sees no user position centres or cascades
  // the window instead of putting it where it was asked for.
  hints.flags = PMinSize | PMaxSize | USPosition | PPosition;
  hints.x = x;
  hints.y = y;
  hints.min_width = ClampLength(minWidth);
  hints.min_height = ClampLength(minHeight);
  hints.max_width = std::max(hints.min_width, ClampLength(maxWidth));
  hints.max_height = std::max(hints.min_height, ClampLength(maxHeight));
  XSetWMNormalHints(native_->display, window, &hints);
}

void YPlatformX11Display::Iconify(uint64_t window) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XIconifyWindow(native_->display, window, DefaultScreen(native_->display));
}

void YPlatformX11Display::Raise(uint64_t window) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XRaiseWindow(native_->display, window);
}

// The server answers with BadMatch when the window is not viewable at that moment. The batch
// absorbs this, and the focus then stays where it was.
void YPlatformX11Display::SetInputFocus(uint64_t window) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XSetInputFocus(native_->display, window, RevertToParent, CurrentTime);
}

// ---- painting ----

bool YPlatformX11Display::PutImage(uint64_t window, const uint32_t* pixels, int32_t bufferWidth, int32_t bufferHeight,
                                   int32_t x, int32_t y, int32_t width, int32_t height) {
  // The area must lie wholly inside the buffer; it is refused, not cut. The sums are made in 64
  // bits so that a large x plus width cannot wrap round and pass. The same x and y serve as the
  // place in the buffer and in the window.
  if (IsGone(window) || pixels == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
      int64_t{x} + width > bufferWidth || int64_t{y} + height > bufferHeight)
    return false;
  Native& n = *native_;
  if (n.gc == nullptr) return false;
  Batch batch(*this);
  if (HasSharedMemory()) {
    // The image is kept between calls and serves any area that fits into it both ways: one of 800
    // by 600 takes a put of 300 by 200 without a new segment.
    if (n.shmImage == nullptr || n.shmWidth < width || n.shmHeight < height) {
      n.FreeShm();
      const int32_t w = std::max(width, n.shmWidth);
      const int32_t h = std::max(height, n.shmHeight);
      XImage* image = XShmCreateImage(n.display, n.visual, 24, ZPixmap, nullptr, &n.shm, static_cast<unsigned>(w),
                                      static_cast<unsigned>(h));
      bool attached = false;
      if (image != nullptr) {
        n.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        if (n.shm.shmid >= 0) {
          n.shm.shmaddr = image->data = static_cast<char*>(shmat(n.shm.shmid, nullptr, 0));
          n.shm.readOnly = False;
          const int32_t before = errors_;
          if (n.shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(n.display, &n.shm) != 0) {
            // XShmAttach only queues the request; whether the server could reach the segment is
            // known after this round trip, from the error count. It also has to come before the
            // removal mark below, because attaching to a segment already marked is not possible on
            // every system.
            XSync(n.display, False);
            attached = errors_ == before;
          }
          // Marked for removal at once: the segment goes with the last detach, even after a crash.
          shmctl(n.shm.shmid, IPC_RMID, nullptr);
          if (!attached && n.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(n.shm.shmaddr);
        }
        if (!attached) {
          // The pixels lived in the segment, which is detached by now, so the image must not keep
          // pointing to them when it is destroyed.
          image->data = nullptr;
          XDestroyImage(image);
          image = nullptr;
        }
      }
      if (image == nullptr) {
        // The server cannot reach our memory (another machine, another namespace): the plain path.
        shmAvailable_ = false;
      } else {
        n.shmImage = image;
        n.shmWidth = w;
        n.shmHeight = h;
      }
    }
    if (n.shmImage != nullptr) {
      // The area is packed into the top left corner of the shared image, row by row, because the
      // strides differ: bufferWidth pixels in the source, bytes_per_line in the image. That is why
      // the put below starts at 0, 0 in the image while the window position is x, y.
      for (int32_t row = 0; row < height; ++row) {
        std::memcpy(n.shmImage->data + static_cast<size_t>(row) * n.shmImage->bytes_per_line,
                    pixels + static_cast<size_t>(y + row) * bufferWidth + x, static_cast<size_t>(width) * 4);
      }
      // The server reads the segment when it carries out the request, not now. The closing XSync
      // of the batch makes it finish before the next PutImage writes into the same memory; without
      // that wait a frame could show parts of the following one.
      XShmPutImage(n.display, window, n.gc, n.shmImage, 0, 0, x, y, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), False);
      return true;
    }
  }
  // The plain path, also taken in the same call when setting up the shared image has just failed.
  // This header on the stack wraps the caller's pixels without copying them; XInitImage checks the
  // fields and fills in the functions Xlib needs. It is not passed to XDestroyImage, which would
  // free the caller's buffer.
  XImage image{};
  image.width = bufferWidth;
  image.height = bufferHeight;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = bufferWidth * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0x00FF00;
  image.blue_mask = 0x0000FF;
  if (XInitImage(&image) == 0) return false;
  XPutImage(n.display, window, n.gc, &image, x, y, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  return true;
}

// Draws by inverting, so a second call with the same rectangle removes the frame as long as
// nothing repainted beneath it. Right and bottom are inclusive. For (10, 10) to (14, 12) the rows
// cover 5 pixels each and the two columns one pixel each at y 11: 12 pixels, each touched once.
void YPlatformX11Display::InvertFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right < left || bottom < top) return;
  int32_t width = 0, height = 0;
  GetScreenSize(width, height);
  // The top and bottom rows whole, the columns only between them: an inverted pixel inverted again
  // would vanish, so no pixel of the frame may be drawn twice (not even where the sides coincide).
  const int64_t l = left, t = top, r = right, b = bottom;
  const int64_t sides[4][4] = {{l, t, r, t}, {l, b, r, b}, {l, t + 1, l, b - 1}, {r, t + 1, r, b - 1}};
  // A frame one row high is just its top row. One column wide, it has top, bottom and the left
  // side; the right side would repeat the left. At two rows high the columns run from t + 1 to b -
  // 1, which is empty, and the test in the loop drops them.
  const int32_t count = b == t ? 1 : r == l ? 3 : 4;
  XRectangle pieces[4];
  int visible = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Cut to the screen in 64 bits first: X coordinates are 16-bit.
    const int64_t x0 = std::max<int64_t>(sides[i][0], 0), y0 = std::max<int64_t>(sides[i][1], 0);
    const int64_t x1 = std::min<int64_t>(sides[i][2], width - 1), y1 = std::min<int64_t>(sides[i][3], height - 1);
    if (x1 < x0 || y1 < y0) continue;
    pieces[visible++] = {static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0 + 1),
                         static_cast<unsigned short>(y1 - y0 + 1)};
  }
  if (visible == 0) return;
  Native& n = *native_;
  Batch batch(*this);
  if (n.invertGc == nullptr) {
    // Drawn on the root through its children, as a system focus rectangle is drawn on the screen.
    XGCValues values{};
    values.function = GXinvert;
    values.subwindow_mode = IncludeInferiors;
    n.invertGc = XCreateGC(n.display, root_, GCFunction | GCSubwindowMode, &values);
    if (n.invertGc == nullptr) return;
  }
  XFillRectangles(n.display, root_, n.invertGc, pieces, visible);
}

// ---- pointer ----

void YPlatformX11Display::QueryPointer(int32_t& x, int32_t& y) {
  Batch batch(*this);
  Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  // Fails when the pointer is on another screen; x and y then keep what the caller put there.
  if (XQueryPointer(native_->display, root_, &root, &child, &rx, &ry, &wx, &wy, &mask) != 0) {
    x = rx;
    y = ry;
  }
}

void YPlatformX11Display::WarpPointer(int32_t x, int32_t y) {
  // A server or window manager may refuse the warp: the pointer then stays where it is.
  Batch batch(*this);
  XWarpPointer(native_->display, None, root_, 0, 0, 0, 0, x, y);
}

// Unlike in GrabForMenu, owner events are off: while the grab lasts, pointer events are reported
// to this window, in its coordinates, even over our other windows. This suits a drag that must not
// lose its release.
bool YPlatformX11Display::GrabPointer(uint64_t window) {
  if (IsGone(window)) return false;
  Batch batch(*this);
  return XGrabPointer(native_->display, window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                      GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void YPlatformX11Display::UngrabPointer() {
  Batch batch(*this);
  XUngrabPointer(native_->display, CurrentTime);
}

uint64_t YPlatformX11Display::CreateNamedCursor(const char* name) {
  for (const NamedCursor& entry : kNamedCursors) {
    if (std::strcmp(entry.name, name) == 0) {
      Batch batch(*this);
      return XCreateFontCursor(native_->display, entry.shape);
    }
  }
  return 0;
}

uint64_t YPlatformX11Display::CreateBlankCursor() {
  Batch batch(*this);
  Display* d = native_->display;
  // A single zero bit used as shape and mask alike: the mask lets no pixel through, so the cursor
  // is invisible and its colours do not matter.
  const char bits[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(d, root_, bits, 1, 1);
  if (blank == 0) return 0;
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
  XFreePixmap(d, blank);
  return cursor;
}

uint64_t YPlatformX11Display::CreateMaskCursor(int32_t width, int32_t height, const std::vector<uint8_t>& mask,
                                               uint32_t colour, int32_t hotX, int32_t hotY) {
  // One mask byte per pixel is required, row by row without padding. Checking the size here keeps
  // the indexing below inside the vector.
  if (width <= 0 || height <= 0 || width > 256 || height > 256 ||
      mask.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return 0;
  const int32_t stride = (width + 7) / 8;
  std::vector<char> bits(static_cast<size_t>(stride) * height, 0);
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t col = 0; col < width; ++col) {
      if (mask[static_cast<size_t>(row) * width + col] == 0) continue;
      // Bitmap data is one bit a pixel, lowest bit leftmost, with rows filled up to whole bytes.
      // With a width of 10 the stride is 2, and column 9 sets bit 1 of the row's second byte.
      bits[static_cast<size_t>(row) * stride + col / 8] |= static_cast<char>(1 << (col % 8));
    }
  }
  Batch batch(*this);
  Display* d = native_->display;
  const Pixmap shape = XCreateBitmapFromData(d, root_, bits.data(), static_cast<unsigned>(width),
                                             static_cast<unsigned>(height));
  if (shape == 0) return 0;
  XColor fore{};
  // X colours have 16 bits a channel. Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080
  // and 0xFF reaches the full 0xFFFF, which a shift by 8 would miss.
  fore.red = static_cast<unsigned short>(((colour >> 16) & 0xFF) * 257);
  fore.green = static_cast<unsigned short>(((colour >> 8) & 0xFF) * 257);
  fore.blue = static_cast<unsigned short>((colour & 0xFF) * 257);
  fore.flags = DoRed | DoGreen | DoBlue;
  XColor back{};
  // Shape and mask are the same bitmap, so each visible pixel has the foreground colour and the
  // background one does not show. The hot spot is clamped because the server refuses one outside
  // the shape. The pixmap may be freed at once; the cursor does not depend on it.
  const Cursor cursor = XCreatePixmapCursor(d, shape, shape, &fore, &back,
                                            static_cast<unsigned>(std::clamp(hotX, 0, width - 1)),
                                            static_cast<unsigned>(std::clamp(hotY, 0, height - 1)));
  XFreePixmap(d, shape);
  return cursor;
}

// A cursor of 0 is None to X: the window then shows its parent's cursor.
void YPlatformX11Display::DefineCursor(uint64_t window, uint64_t cursor) {
  if (IsGone(window)) return;
  Batch batch(*this);
  XDefineCursor(native_->display, window, cursor);
}

void YPlatformX11Display::FreeCursor(uint64_t cursor) {
  if (cursor == 0) return;
  Batch batch(*this);
  XFreeCursor(native_->display, cursor);
}

// ---- clipboard ----

void YPlatformX11Display::SetClipboardText(const std::string& utf8) {
  Batch batch(*this);
  Native& n = *native_;
  clipboard_ = utf8;
  XSetSelectionOwner(n.display, n.clipboard, selectionWindow_, CurrentTime);
  // Taking a selection returns no result, so the owner is asked for afterwards. Only a confirmed
  // ownership lets ServeSelection answer and GetClipboardText take the short way.
  ownsClipboard_ = XGetSelectionOwner(n.display, n.clipboard) == selectionWindow_;
}

size_t YPlatformX11Display::MaxPropertyBytes() const noexcept {
  Display* d = native_->display;
  // Gives 0 when the server lacks the extension for big requests; the core limit counts then. With
  // a limit of 65535 units the result is (65535 - 64) * 4 = 261884 bytes.
  long units = XExtendedMaxRequestSize(d);
  if (units == 0) units = XMaxRequestSize(d);
  // Four bytes a unit, less the request's own header.
  return units > 64 ? static_cast<size_t>(units - 64) * 4 : 0;
}

// Called by NextEvent, whose batch supplies the error handler. The requestor gets an answer in
// every case: property None says that the request was refused, and staying silent would leave the
// other client waiting for its timeout.
void YPlatformX11Display::ServeSelection(const void* request) {
  const auto& asked = *static_cast<const XSelectionRequestEvent*>(request);
  Native& n = *native_;
  XSelectionEvent answer{};
  answer.type = SelectionNotify;
  answer.display = n.display;
  answer.requestor = asked.requestor;
  answer.selection = asked.selection;
  answer.target = asked.target;
  answer.time = asked.time;
  answer.property = None;
  // An old client names no property: the target itself is the property then.
  const Atom property = asked.property != None ? asked.property : asked.target;
  if (ownsClipboard_ && asked.selection == n.clipboard) {
    if (asked.target == n.targets) {
      // The list has to match the targets accepted in the branch below; a new format needs an
      // entry in both.
      const Atom offered[3] = {n.targets, n.utf8, XA_STRING};
      XChangeProperty(n.display, asked.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
      answer.property = property;
    } else if ((asked.target == n.utf8 || asked.target == XA_STRING) && clipboard_.size() <= MaxPropertyBytes()) {
      // A text above one request's size would need the incremental transfer: it is refused instead.
      XChangeProperty(n.display, asked.requestor, property, asked.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(clipboard_.data()), static_cast<int>(clipboard_.size()));
      answer.property = property;
    }
  }
  XSendEvent(n.display, asked.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
  // A requestor gone meanwhile is an error of ours: seen now, while our handler is in place.
  XSync(n.display, False);
}

bool YPlatformX11Display::GetClipboardText(std::string& utf8, int32_t timeoutMs) {
  // While we own the selection the text comes from our own copy. Asking through the server would
  // send the request to ourselves, and it could not be answered during this wait, because
  // ServeSelection runs only from NextEvent.
  if (ownsClipboard_) {
    utf8 = clipboard_;
    return true;
  }
  Batch batch(*this);
  Native& n = *native_;
  if (XGetSelectionOwner(n.display, n.clipboard) == None) return false;
  // Clears what an earlier answer may have left, so that old text cannot be read as the new one.
  XDeleteProperty(n.display, selectionWindow_, n.transfer);
  XConvertSelection(n.display, n.clipboard, n.utf8, n.transfer, selectionWindow_, CurrentTime);
  XFlush(n.display);
  const int64_t deadline = NowMs() + std::max(timeoutMs, 0);
  XEvent event{};
  for (;;) {
    // Takes only the awaited event and leaves the others queued in their order for NextEvent. It
    // is tried before the deadline is checked, so even a timeout of 0 looks once.
    if (XCheckTypedWindowEvent(n.display, selectionWindow_, SelectionNotify, &event) != 0) break;
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd descriptor{ConnectionNumber(n.display), POLLIN, 0};
    // May return early because of unrelated events or a signal; the loop then simply looks again.
    // The slice of at most 50 ms also bounds how long an answer can go unnoticed in the queue.
    poll(&descriptor, 1, static_cast<int>(std::min<int64_t>(left, 50)));
  }
  if (event.xselection.property == None) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool read = false;
  // Reading with delete set removes the property once it has been read to its end.
  if (XGetWindowProperty(n.display, selectionWindow_, n.transfer, 0, 0x1000000, True, AnyPropertyType, &type, &format,
                         &items, &after, &data) == Success &&
      data != nullptr) {
    // Other types are refused, among them the marker of an incremental transfer, which some owners
    // use for long texts. On each failure utf8 keeps its former content.
    if (format == 8 && (type == n.utf8 || type == XA_STRING)) {
      utf8.assign(reinterpret_cast<const char*>(data), items);
      read = true;
    }
    XFree(data);
  }
  return read;
}

// ---- events ----

// Writing may read what the server sent meanwhile, errors among them: under our handler.
void YPlatformX11Display::Flush() {
  Batch batch(*this, false);
  XFlush(native_->display);
}

// Counts only what Xlib already holds: it neither reads the connection nor flushes requests, so it
// returns at once.
bool YPlatformX11Display::HasQueuedEvents() { return XEventsQueued(native_->display, QueuedAlready) > 0; }

// Reading sends nothing (serving the clipboard synchronises on its own): no round trip per event.
bool YPlatformX11Display::NextEvent(YPlatformX11Event& out) {
  Batch batch(*this, false);
  Native& n = *native_;
  Display* d = n.display;
  XEvent event{};
  // XPending sends our buffered requests and reads what has arrived, but does not wait. Events of
  // no interest are skipped by continue, which goes on with this loop, so false means that nothing
  // is left for now. Use out only after true, as skipped events overwrite it too.
  while (XPending(d) > 0) {
    XNextEvent(d, &event);
    out = YPlatformX11Event{};
    out.window = event.xany.window;
    switch (event.type) {
      case ButtonPress:
      case ButtonRelease:
        out.kind = event.type == ButtonPress ? YPlatformX11Event::Kind::ButtonDown : YPlatformX11Event::Kind::ButtonUp;
        out.x = event.xbutton.x;
        out.y = event.xbutton.y;
        out.button = event.xbutton.button;
        out.state = event.xbutton.state;
        return true;
      case MotionNotify: {
        // Only the last of the moves queued now matters.
        XEvent next{};
        // Moves are merged only while the next event is a move in the same window. With three
        // moves and then a press queued, the third is returned and the press stays for the next
        // call, so its order against the moves is kept.
        while (XEventsQueued(d, QueuedAfterReading) > 0) {
          XPeekEvent(d, &next);
          if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
          XNextEvent(d, &event);
        }
        out.kind = YPlatformX11Event::Kind::Motion;
        out.x = event.xmotion.x;
        out.y = event.xmotion.y;
        out.state = event.xmotion.state;
        return true;
      }
      case EnterNotify:
      case LeaveNotify:
        // The pointer went to or came from a child window; it is still within this window's area,
        // so neither an enter nor a leave is reported.
        if (event.xcrossing.detail == NotifyInferior) continue;
        out.kind = event.type == EnterNotify ? YPlatformX11Event::Kind::Enter : YPlatformX11Event::Kind::Leave;
        out.x = event.xcrossing.x;
        out.y = event.xcrossing.y;
        return true;
      case KeyPress: {
        out.kind = YPlatformX11Event::Kind::KeyDown;
        out.state = event.xkey.state;
        // Index 0 is the keysym without modifiers, so the virtual key names the key itself: Shift
        // with 1 still gives the key of the digit, while the text lookup below gives the character
        // typed.
        out.virtualKey = VirtualKeyOf(XLookupKeysym(&event.xkey, 0));
        char text[64];
        KeySym symbol = 0;
        int length = 0;
        if (n.ic != nullptr) {
          Status status = 0;
          length = Xutf8LookupString(n.ic, &event.xkey, text, sizeof text, &symbol, &status);
          // The other states mean that there is no text for this event or that it did not fit the
          // buffer, so the buffer must not be read. The key is still reported, with empty text.
          if (status != XLookupChars && status != XLookupBoth) length = 0;
        } else {
          length = XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
          // Latin-1 to UTF-8.
          std::string converted;
          for (int i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
              converted += static_cast<char>(c);
            } else {
              // Two bytes are enough for Latin-1. For 0xE9 the first is 0xC0 | 3 = 0xC3 and the
              // second 0x80 | 0x29 = 0xA9.
              converted += static_cast<char>(0xC0 | (c >> 6));
              converted += static_cast<char>(0x80 | (c & 0x3F));
            }
          }
          out.text = converted;
          return true;
        }
        if (length > 0) out.text.assign(text, static_cast<size_t>(std::min<int>(length, sizeof text)));
        return true;
      }
      case KeyRelease:
        out.kind = YPlatformX11Event::Kind::KeyUp;
        out.state = event.xkey.state;
        out.virtualKey = VirtualKeyOf(XLookupKeysym(&event.xkey, 0));
        return true;
      case FocusIn:
        // Sent to the window under the pointer when the focus follows it there, not because the
        // window was given the focus itself.
        if (event.xfocus.detail == NotifyPointer) continue;
        out.kind = YPlatformX11Event::Kind::Focused;
        return true;
      case ConfigureNotify:
        // In the structure events the common window field holds the window the event was selected
        // on; the one that changed has a field of its own.
        out.window = event.xconfigure.window;
        out.kind = YPlatformX11Event::Kind::Configure;
        out.x = event.xconfigure.x;
        out.y = event.xconfigure.y;
        out.width = event.xconfigure.width;
        out.height = event.xconfigure.height;
        return true;
      case Expose:
        out.kind = YPlatformX11Event::Kind::Exposed;
        out.x = event.xexpose.x;
        out.y = event.xexpose.y;
        out.width = event.xexpose.width;
        out.height = event.xexpose.height;
        return true;
      case ClientMessage:
        // Other client messages are ignored. A Close is only the window manager's wish: the window
        // still exists, and whoever receives the event decides whether to call DestroyWindow.
        if (event.xclient.message_type != n.wmProtocols || event.xclient.format != 32 ||
            static_cast<Atom>(event.xclient.data.l[0]) != n.wmDelete)
          continue;
        out.kind = YPlatformX11Event::Kind::Close;
        return true;
      case DestroyNotify:
        if (event.xdestroywindow.window != event.xdestroywindow.event) continue;
        out.window = event.xdestroywindow.window;
        // Marked before the event is handed out, so calls the receiver makes on the window already
        // return early.
        gone_.insert(out.window);
        out.kind = YPlatformX11Event::Kind::Destroyed;
        return true;
      case SelectionRequest:
        ServeSelection(&event.xselectionrequest);
        continue;
      case SelectionClear:
        // Another client has taken the clipboard. From now on GetClipboardText asks that owner and
        // ServeSelection refuses, even though clipboard_ still holds the old text.
        if (event.xselectionclear.selection == n.clipboard) ownsClipboard_ = false;
        continue;
      default:
        continue;
    }
  }
  return false;
}
