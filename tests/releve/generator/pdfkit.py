"""A thin drawing layer over reportlab's canvas: font sets, a downward cursor, page breaks,
ruled tables and a footer drawn once the page count is known (documents render twice)."""
import io
import os

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas as rl_canvas

KEEP = "\x00"  # a space that wrapping keeps
_DEJAVU = "/usr/share/fonts/truetype/dejavu"
_registered = {}


def _ttf(name, filename):
    path = os.path.join(_DEJAVU, filename)
    if name not in _registered:
        _registered[name] = os.path.exists(path)
        if _registered[name]:
            pdfmetrics.registerFont(TTFont(name, path))
    return _registered[name]


def font_sets():
    """(regular, bold) pairs; the DejaVu ones only where the fonts are installed."""
    sets = [("Helvetica", "Helvetica-Bold"), ("Times-Roman", "Times-Bold"), ("Courier", "Courier-Bold")]
    if _ttf("DejaVuSans", "DejaVuSans.ttf") and _ttf("DejaVuSans-Bold", "DejaVuSans-Bold.ttf"):
        sets.append(("DejaVuSans", "DejaVuSans-Bold"))
    if _ttf("DejaVuSerif", "DejaVuSerif.ttf") and _ttf("DejaVuSerif-Bold", "DejaVuSerif-Bold.ttf"):
        sets.append(("DejaVuSerif", "DejaVuSerif-Bold"))
    if _ttf("DejaVuSansCondensed", "DejaVuSansCondensed.ttf") and \
            _ttf("DejaVuSansCondensed-Bold", "DejaVuSansCondensed-Bold.ttf"):
        sets.append(("DejaVuSansCondensed", "DejaVuSansCondensed-Bold"))
    return sets


class Doc:
    W, H = A4

    def __init__(self, buf, fonts, size, margin, footer=None, title="Document", landscape=False):
        if landscape:
            self.W, self.H = A4[1], A4[0]
        # invariant: no creation date or random id, so a seed always gives the same bytes
        self.c = rl_canvas.Canvas(buf, pagesize=(self.W, self.H), pageCompression=1, invariant=1)
        self.c.setTitle(title)
        self.c.setAuthor("")
        self.font, self.bold = fonts
        self.size = size
        self.margin = margin
        self.y = self.H - margin
        self.page = 1
        self.total = None
        self.footer = footer
        self.on_new_page = None

    # -- text ---------------------------------------------------------------
    def width(self, s, size=None, bold=False):
        return pdfmetrics.stringWidth(s, self.bold if bold else self.font, size or self.size)

    def text(self, x, y, s, size=None, bold=False, align="left", color=(0, 0, 0)):
        s = s.replace(KEEP, " ")
        self.c.setFillColorRGB(*color)
        self.c.setFont(self.bold if bold else self.font, size or self.size)
        if align == "right":
            self.c.drawRightString(x, y, s)
        elif align == "center":
            self.c.drawCentredString(x, y, s)
        else:
            self.c.drawString(x, y, s)
        self.c.setFillColorRGB(0, 0, 0)

    def wrap(self, s, width, size=None, bold=False):
        """Lines of at most `width`; a plate or a date (spaces marked KEEP) is never cut."""
        words, lines, cur = s.split(" "), [], ""
        for w in words:
            t = (cur + " " + w).strip()
            if self.width(t.replace(KEEP, " "), size, bold) <= width or not cur:
                cur = t
            else:
                lines.append(cur)
                cur = w
        if cur:
            lines.append(cur)
        return [ln.replace(KEEP, " ") for ln in lines]

    def line(self, s, x=None, size=None, bold=False, gap=1.35, align="left", color=(0, 0, 0)):
        size = size or self.size
        self.need(size * gap)
        self.y -= size * gap
        self.text(self.margin if x is None else x, self.y, s, size, bold, align, color)

    def para(self, s, x=None, width=None, size=None, bold=False, gap=1.35):
        x = self.margin if x is None else x
        width = width or (self.W - x - self.margin)
        for ln in self.wrap(s, width, size, bold):
            self.line(ln, x, size, bold, gap)

    def skip(self, h):
        self.y -= h

    def rule(self, x0=None, x1=None, width=0.6, gray=0.0):
        self.c.setLineWidth(width)
        self.c.setStrokeGray(gray)
        self.c.line(self.margin if x0 is None else x0, self.y - 3, self.W - self.margin if x1 is None else x1,
                    self.y - 3)
        self.c.setStrokeGray(0)

    def box(self, x, y, w, h, fill=None, stroke=True, width=0.6):
        self.c.setLineWidth(width)
        if fill is not None:
            self.c.setFillGray(fill)
        self.c.rect(x, y, w, h, stroke=1 if stroke else 0, fill=1 if fill is not None else 0)
        self.c.setFillGray(0)

    # -- pages --------------------------------------------------------------
    def need(self, h):
        if self.y - h < self.margin + 40:
            self.new_page()

    def new_page(self):
        self._footer()
        self.c.showPage()
        self.page += 1
        self.y = self.H - self.margin
        if self.on_new_page:
            self.on_new_page(self)

    def _footer(self):
        if self.footer:
            self.footer(self, self.page, self.total)

    def finish(self):
        self._footer()
        self.c.showPage()
        self.c.save()

    # -- tables -------------------------------------------------------------
    def table(self, cols, rows, x=None, size=None, ruled=True, header_fill=0.88, pad=3, bold_header=True,
              repeat_header=None):
        """`cols` = [(title, width)]; rows of texts; breaks across pages, repeating the header
        (with `repeat_header` prefixed to it) on the next page."""
        size = size or self.size
        x = self.margin if x is None else x
        rh = size * 1.6

        def header():
            titles = [self.wrap(t, w - 2 * pad, size, bold_header) for t, w in cols]
            hh = max(len(t) for t in titles) * size * 1.2 + 2 * pad
            self.need(hh + rh)
            top = self.y
            xx = x
            for (t, w), tl in zip(cols, titles):
                if ruled:
                    self.box(xx, top - hh, w, hh, fill=header_fill)
                for k, ln in enumerate(tl):
                    self.text(xx + pad, top - pad - size * (k + 1) * 1.1, ln, size, bold_header)
                xx += w
            if not ruled:
                self.c.setLineWidth(0.8)
                self.c.line(x, top - hh, x + sum(w for _, w in cols), top - hh)
            self.y = top - hh

        header()
        for r in rows:
            cells = [self.wrap(str(v), w - 2 * pad, size) for v, (_, w) in zip(r, cols)]
            h = max(len(cl) for cl in cells) * size * 1.2 + 2 * pad
            if self.y - h < self.margin + 40:
                self.new_page()
                if repeat_header:
                    self.line(repeat_header, size=size + 1, bold=True)
                    self.skip(4)
                header()
            top = self.y
            xx = x
            for cl, (_, w) in zip(cells, cols):
                if ruled:
                    self.box(xx, top - h, w, h)
                for k, ln in enumerate(cl):
                    self.text(xx + pad, top - pad - size * (k + 1) * 1.05, ln, size)
                xx += w
            self.y = top - h


def render(draw, fonts, size, margin, footer=None, title="Document", landscape=False):
    """Renders twice so a footer can say "page 1/2"; returns (pdf bytes, page count)."""
    probe = Doc(io.BytesIO(), fonts, size, margin, footer, title, landscape)
    draw(probe)
    probe.finish()
    buf = io.BytesIO()
    doc = Doc(buf, fonts, size, margin, footer, title, landscape)
    doc.total = probe.page
    draw(doc)
    doc.finish()
    return buf.getvalue(), doc.page
