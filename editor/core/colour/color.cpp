// Colour values and colour maths. The Okhsl conversion follows Björn Ottosson's
// published construction (toe curve, max-saturation polynomial, sRGB cusp, gamut
// intersection, mid S/T polynomial), computed in double precision.

#include "editor/core/colour/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

constexpr double kPi = std::numbers::pi;

// ---- text helpers ----------------------------------------------------------------

// Colour texts are read in UTF-16 units, as they were defined; only ASCII units can
// be hex digits or "#".
void eraseFirstHash(std::u16string& s) {
  // Only the first "#" goes, wherever it stands; a second one stays and ends the hex group it
  // falls in.
  auto pos = s.find(u'#');
  if (pos != std::u16string::npos) s.erase(pos, 1);
}

// The -1 for anything but a hex digit is what hexGroup stops on.
int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A two-unit group read from its leading hex digits; none reads as 0.
int hexGroup(const std::u16string& s, std::size_t pos) {
  // A lone digit is not shifted up: "1g" reads as 1, not 16. A position past the end gives 0.
  int v = 0;
  for (std::size_t i = pos; i < pos + 2 && i < s.size(); ++i) {
    int d = hexDigit(s[i]);
    if (d < 0) break;
    v = v * 16 + d;
  }
  return v;
}

// The red, green and blue groups after the first "#"; missing groups read as 0.
Rgb hexRgb(std::string_view hex) {
  // Short forms are not expanded: "#abc" splits into "ab", "c" and nothing, so it reads as 171,
  // 12, 0.
  std::u16string u = toUtf16(hex);
  eraseFirstHash(u);
  return {hexGroup(u, 0), hexGroup(u, 2), hexGroup(u, 4)};
}

// ASCII lower case, cut after `units` UTF-16 units without splitting a code point.
std::string lowerPrefix(std::string_view s, std::size_t units) {
  std::size_t pos = 0, count = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    // A code point from 0x10000 up takes two UTF-16 units, so it is left out whole when only one
    // unit remains.
    std::size_t cost = decodeUtf8At(s, next) >= 0x10000 ? 2 : 1;
    if (count + cost > units) break;
    count += cost;
    pos = next;
  }
  std::string out(s.substr(0, pos));
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ---- Okhsl building blocks ---------------------------------------------------------

constexpr double kToeK1 = 0.206;
constexpr double kToeK2 = 0.03;
// This ratio makes toe(1) equal 1; toe(0) is 0 for any constants of this form, so both ends of the
// lightness range stay fixed.
constexpr double kToeK3 = (1.0 + kToeK1) / (1.0 + kToeK2);

// Maps OKLab lightness to Okhsl lightness. It is the positive root of the quadratic got by solving
// toeInv for its argument, so the two functions must be changed together.
double toe(double x) {
  double t = kToeK3 * x - kToeK1;
  return 0.5 * (t + std::sqrt(t * t + 4 * kToeK2 * kToeK3 * x));
}

double toeInv(double x) { return (x * x + kToeK1 * x) / (kToeK3 * (x + kToeK2)); }

// The cusp: the lightness and chroma at which a hue reaches its greatest chroma inside sRGB.
struct LC {
  double L;
  double C;
};

// Chroma over lightness of the sRGB gamut edge; `a`, `b` form a unit vector.
double maxSaturation(double a, double b) {
  // The k values give a polynomial first guess for the hue. The w values are the row of the
  // oklabToLinearRgb matrix for the channel that reaches 0 first, and must match that matrix.
  double k0, k1, k2, k3, k4, wl, wm, ws;
  if (-1.88170328 * a - 0.80936493 * b > 1) {  // red clips first
    k0 = 1.19086277; k1 = 1.76576728; k2 = 0.59662641; k3 = 0.75515197; k4 = 0.56771245;
    wl = 4.0767416621; wm = -3.3077115913; ws = 0.2309699292;
  } else if (1.81444104 * a - 1.19445276 * b > 1) {  // green clips first
    k0 = 0.73956515; k1 = -0.45954404; k2 = 0.08285427; k3 = 0.12541070; k4 = 0.14503204;
    wl = -1.2684380046; wm = 2.6097574011; ws = -0.3413193965;
  } else {  // blue clips first
    k0 = 1.35733652; k1 = -0.00915799; k2 = -1.15130210; k3 = -0.50559606; k4 = 0.00692167;
    wl = -0.0041960863; wm = -0.7034186147; ws = 1.7076147010;
  }
  double S = k0 + k1 * a + k2 * b + k3 * a * a + k4 * a * b;

  // One Halley step on the clipping channel.
  double kl = 0.3963377774 * a + 0.2158037573 * b;
  double km = -0.1055613458 * a - 0.0638541728 * b;
  double ks = -0.0894841775 * a - 1.2914855480 * b;
  double l_ = 1 + S * kl, m_ = 1 + S * km, s_ = 1 + S * ks;
  double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  double ldS = 3 * kl * l_ * l_, mdS = 3 * km * m_ * m_, sdS = 3 * ks * s_ * s_;
  double ldS2 = 6 * kl * kl * l_, mdS2 = 6 * km * km * m_, sdS2 = 6 * ks * ks * s_;
  // f is the clipping channel at L = 1 and C = S. The gamut edge lies where it crosses 0, so with
  // its first two derivatives the step below moves S towards that root.
  double f = wl * l + wm * m + ws * s;
  double f1 = wl * ldS + wm * mdS + ws * sdS;
  double f2 = wl * ldS2 + wm * mdS2 + ws * sdS2;
  return S - f * f1 / (f1 * f1 - 0.5 * f * f2);
}

LC findCusp(double a, double b) {
  double S = maxSaturation(a, b);
  LinearRgb rgb = oklabToLinearRgb(1, S * a, S * b);
  // Linear RGB grows with the cube of a common scale on L, a and b. Dividing by the cube root of
  // the largest channel therefore brings that channel to 1: a largest channel of 8 would give L =
  // 0.5.
  double L = std::cbrt(1 / std::max(std::max(rgb.r, rgb.g), rgb.b));
  return {L, L * S};
}

// Halley's correction of t for one channel reaching 1; a falling channel never limits.
double channelStep(double w0, double w1, double w2, double l, double m, double s, double ldt,
                   double mdt, double sdt, double ldt2, double mdt2, double sdt2) {
  double v = w0 * l + w1 * m + w2 * s - 1;
  double v1 = w0 * ldt + w1 * mdt + w2 * sdt;
  double v2 = w0 * ldt2 + w1 * mdt2 + w2 * sdt2;
  double u = v1 / (v1 * v1 - 0.5 * v * v2);
  // The sign of u tells whether the channel rises along the line. 1e6 is far larger than a real
  // correction, so the std::min in gamutIntersection passes over that channel.
  return u >= 0 ? -v * u : 1e6;
}

// Where the line from (L0, 0) to (L1, C1) leaves the sRGB gamut, as a fraction t.
double gamutIntersection(double a, double b, double L1, double C1, double L0, LC cusp) {
  if ((L1 - L0) * cusp.C - (cusp.L - L0) * C1 <= 0) {  // lower half: the triangle is exact
    // Crosses the straight edge from black to the cusp. With L0 = L1 = 0.3, C1 = 1 and a cusp at L
    // 0.6, C 0.3, t is 0.3 * 0.3 / 0.6 = 0.15.
    return cusp.C * L0 / (C1 * cusp.L + cusp.C * (L0 - L1));
  }
  // Crosses the straight line from the cusp to white. The real edge is curved here, so this t is
  // only the starting point for the correction below.
  double t = cusp.C * (L0 - 1) / (C1 * (cusp.L - 1) + cusp.C * (L0 - L1));

  double dL = L1 - L0, dC = C1;
  double kl = 0.3963377774 * a + 0.2158037573 * b;
  double km = -0.1055613458 * a - 0.0638541728 * b;
  double ks = -0.0894841775 * a - 1.2914855480 * b;
  // The cube-root cone values change linearly with t. Their own second derivatives are 0, which
  // leaves a single term in each of the second derivatives below.
  double ldt_ = dL + dC * kl, mdt_ = dL + dC * km, sdt_ = dL + dC * ks;

  double L = L0 * (1 - t) + t * L1;
  double C = t * C1;
  double l_ = L + C * kl, m_ = L + C * km, s_ = L + C * ks;
  double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  double ldt = 3 * ldt_ * l_ * l_, mdt = 3 * mdt_ * m_ * m_, sdt = 3 * sdt_ * s_ * s_;
  double ldt2 = 6 * ldt_ * ldt_ * l_, mdt2 = 6 * mdt_ * mdt_ * m_, sdt2 = 6 * sdt_ * sdt_ * s_;

  double tr = channelStep(4.0767416621, -3.3077115913, 0.2309699292, l, m, s, ldt, mdt, sdt,
                          ldt2, mdt2, sdt2);
  double tg = channelStep(-1.2684380046, 2.6097574011, -0.3413193965, l, m, s, ldt, mdt, sdt,
                          ldt2, mdt2, sdt2);
  double tb = channelStep(-0.0041960863, -0.7034186147, 1.7076147010, l, m, s, ldt, mdt, sdt,
                          ldt2, mdt2, sdt2);
  // The channel needing the smallest correction reaches 1 first and so sets the edge.
  return t + std::min(tr, std::min(tg, tb));
}

// A cusp written as two slopes: S is chroma over lightness, measured from black, and T is chroma
// over 1 - lightness, measured from white.
struct ST {
  double S;
  double T;
};

// A smooth stand-in for the cusp, kept inside the true gamut.
ST stMid(double a, double b) {
  // Both fits expect a and b as a unit hue vector, as maxSaturation does.
  double S = 0.11516993 +
             1 / (7.44778970 + 4.15901240 * b +
                  a * (-2.19557347 + 1.75198401 * b +
                       a * (-2.13704948 - 10.02301043 * b +
                            a * (-4.24894561 + 5.38770819 * b + 4.69891013 * a))));
  double T = 0.11239642 +
             1 / (1.61320320 - 0.68124379 * b +
                  a * (0.40370612 + 0.90148123 * b +
                       a * (-0.27087943 + 0.61223990 * b +
                            a * (0.00299215 - 0.45399568 * b - 0.14661872 * a))));
  return {S, T};
}

// Three chromas that shape the saturation curve at one lightness and hue: C0 is its slope at s =
// 0, Cmid its value at s = kMid, and Cmax its value at s = 1.
struct Chromas {
  double C0;
  double Cmid;
  double Cmax;
};

// L must lie strictly between 0 and 1, because the divisions below break down at both ends. Both
// callers return early for those lightnesses.
Chromas chromas(double L, double a, double b) {
  LC cusp = findCusp(a, b);
  // With L1 equal to L0 and C1 = 1 the line is horizontal, so the fraction t is itself the chroma
  // at the edge.
  double Cmax = gamutIntersection(a, b, L, 1, L, cusp);
  double Smax = cusp.C / cusp.L, Tmax = cusp.C / (1 - cusp.L);
  // Scales the soft triangle toward the curved gamut edge.
  double k = Cmax / std::min(L * Smax, (1 - L) * Tmax);

  ST mid = stMid(a, b);
  double Ca = L * mid.S, Cb = (1 - L) * mid.T;
  // A fourth-power soft minimum of the two sides, which rounds off the triangle's tip. For Ca = Cb
  // = 0.1 the root gives about 0.084 instead of 0.1, before 0.9 and k apply.
  double Cmid = 0.9 * k * std::sqrt(std::sqrt(1 / (1 / (Ca * Ca * Ca * Ca) + 1 / (Cb * Cb * Cb * Cb))));

  // C0 uses hue-independent S and T, roughly the gamut's average.
  double Ca0 = L * 0.4, Cb0 = (1 - L) * 0.8;
  // The same idea with squares gives a softer blend: at L = 0.5 the sides are 0.2 and 0.4 and C0
  // is about 0.179.
  double C0 = std::sqrt(1 / (1 / (Ca0 * Ca0) + 1 / (Cb0 * Cb0)));
  return {C0, Cmid, Cmax};
}

// The saturation at which the curve passes through Cmid and changes formula. kMidInv is its
// reciprocal and must change with it.
constexpr double kMid = 0.8;
constexpr double kMidInv = 1.25;

// Longest ramp oklabRamp builds; longer requests are treated as invalid.
constexpr double kMaxRampLength = 65536;

}  // namespace

// ---- packed values and texts ----------------------------------------------------

Color packRgba(int r, int g, int b, int a) {
  // Values wrap and are not clamped: 256 becomes 0 and -1 becomes 255. Callers with unbounded
  // values go through clampByte first.
  auto byte = [](int v) { return static_cast<Color>(static_cast<unsigned>(v) & 0xFFu); };
  return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}

Rgba unpackRgba(Color c) {
  return {static_cast<int>(c >> 24 & 0xFF), static_cast<int>(c >> 16 & 0xFF),
          static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
}

Color parseColor(std::string_view text) {
  if (text.empty() || text == "transparent") return 0;
  std::u16string u = toUtf16(text);
  eraseFirstHash(u);
  // The length is taken after the "#" is gone. Seven units count as six: the last one is ignored
  // and the colour is opaque.
  if (u.size() < 6) return 0;
  int a = u.size() >= 8 ? hexGroup(u, 6) : 255;
  // Drops the RGB part, so each text with zero alpha gives the same packed value, 0.
  if (a == 0) return 0;
  return packRgba(hexGroup(u, 0), hexGroup(u, 2), hexGroup(u, 4), a);
}

std::string formatColor(Color c) {
  Rgba p = unpackRgba(c);
  if (p.a == 0) return "transparent";
  // Holds the longest form exactly: "#", eight digits and the terminating null.
  char buf[10];
  if (p.a == 255) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p.r, p.g, p.b);
  } else {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", p.r, p.g, p.b, p.a);
  }
  return buf;
}

// ---- blending and distance --------------------------------------------------------

Color blendOver(Color src, Color dst) {
  Rgba s = unpackRgba(src);
  if (s.a == 0) return dst;
  if (s.a == 255) return src;
  Rgba d = unpackRgba(dst);
  // The resulting alpha is rounded before the channels are divided by it, so they match the alpha
  // that is stored.
  double A = jsRound(s.a + static_cast<double>(d.a) * (255 - s.a) / 255);
  if (A == 0) return 0;
  auto channel = [&](int cs, int cd) {
    double v = jsRound((static_cast<double>(cs) * s.a +
                        static_cast<double>(cd) * d.a * (255 - s.a) / 255) / A);
    // A rounded down can push the quotient past 255. White at alpha 100 over white at alpha 4 has
    // an exact alpha of 102.43, stored as 102, and a channel of 256.08; without the limit packRgba
    // would wrap it to 0.
    return static_cast<int>(std::min(255.0, v));
  };
  return packRgba(channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), static_cast<int>(A));
}

int colorDistanceSq(Color a, Color b) {
  Rgba p = unpackRgba(a), q = unpackRgba(b);
  int dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b, da = p.a - q.a;
  // The largest result is 4 * 255 * 255 = 260100, well inside int.
  return dr * dr + dg * dg + db * db + da * da;
}

// ---- colour spaces -------------------------------------------------------------

double linearToSrgb(double x) {
  // Negative channels from colours outside the gamut take the linear branch, which keeps them out
  // of std::pow, where they would give NaN.
  return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
}

double srgbToLinear(double x) {
  return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

Oklab linearRgbToOklab(double r, double g, double b) {
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Cubing undoes the cube roots of linearRgbToOklab. Channels can fall outside 0..1, and okhslToRgb
// leaves it to clampByte to cut them.
LinearRgb oklabToLinearRgb(double L, double a, double b) {
  double l_ = L + 0.3963377774 * a + 0.2158037573 * b;
  double m_ = L - 0.1055613458 * a - 0.0638541728 * b;
  double s_ = L - 0.0894841775 * a - 1.2914855480 * b;
  double l = l_ * l_ * l_, m = m_ * m_ * m_, s = s_ * s_ * s_;
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Okhsl oklabToOkhsl(double L, double a, double b) {
  double C = std::sqrt(a * a + b * b);
  // Greys and the ends of the lightness range have no hue to speak of.
  if (C < 1e-7 || L >= 1 - 1e-7 || L <= 1e-7) return {0, 0, toe(L)};
  double a_ = a / C, b_ = b / C;
  // Negating both arguments and adding half a turn puts the hue in 0..1 with 0 at a = 1, b = 0,
  // matching the cosine and sine in okhslToOklab.
  double h = 0.5 + 0.5 * std::atan2(-b, -a) / kPi;
  Chromas cs = chromas(L, a_, b_);
  double s;
  if (C < cs.Cmid) {
    double k1 = kMid * cs.C0;
    double k2 = 1 - k1 / cs.Cmid;
    // Solves the lower curve of okhslToOklab for t; the constants in the two functions must stay
    // the same.
    double t = C / (k1 + k2 * C);
    s = t * kMid;
  } else {
    double k0 = cs.Cmid;
    double k1 = (1 - kMid) * cs.Cmid * cs.Cmid * kMidInv * kMidInv / cs.C0;
    double k2 = 1 - k1 / (cs.Cmax - cs.Cmid);
    // t reaches 1 at Cmax. A chroma beyond that can give s above 1, so the palette helpers clamp
    // it.
    double t = (C - k0) / (k1 + k2 * (C - k0));
    s = kMid + (1 - kMid) * t;
  }
  return {h, s, toe(L)};
}

Oklab okhslToOklab(double h, double s, double l) {
  // Black and white return before chromas, which cannot take a lightness of 0 or 1.
  if (l >= 1 - 1e-9) return {1, 0, 0};
  if (l <= 1e-9) return {0, 0, 0};
  double L = toeInv(l);
  if (s <= 1e-9) return {L, 0, 0};
  double a_ = std::cos(2 * kPi * h), b_ = std::sin(2 * kPi * h);
  Chromas cs = chromas(L, a_, b_);
  double C;
  if (s < kMid) {
    double t = kMidInv * s;
    double k1 = kMid * cs.C0;
    double k2 = 1 - k1 / cs.Cmid;
    C = t * k1 / (1 - k2 * t);
  } else {
    double t = (s - kMid) / (1 - kMid);
    double k0 = cs.Cmid;
    // Chosen so that both curves have the same slope, Cmid * Cmid / (0.64 * C0), where they meet
    // at s = kMid.
    double k1 = (1 - kMid) * cs.Cmid * cs.Cmid * kMidInv * kMidInv / cs.C0;
    double k2 = 1 - k1 / (cs.Cmax - cs.Cmid);
    C = k0 + t * k1 / (1 - k2 * t);
  }
  return {L, C * a_, C * b_};
}

int clampByte(double x) {
  // Infinity gives 0 too, not 255. Testing first also keeps NaN away from the integer cast, where
  // it would be undefined.
  if (!std::isfinite(x)) return 0;
  return static_cast<int>(std::clamp(jsRound(x), 0.0, 255.0));
}

Rgb okhslToRgb(double h, double s, double l) {
  // fmod keeps the sign of its argument, hence the second pass: -0.25 becomes 0.75.
  double hh = std::fmod(std::fmod(h, 1.0) + 1, 1.0);
  double ss = s < 0 ? 0 : s;
  double ll = std::clamp(l, 0.0, 1.0);
  Oklab lab = okhslToOklab(hh, ss, ll);
  LinearRgb lin = oklabToLinearRgb(lab.L, lab.a, lab.b);
  return {clampByte(255 * linearToSrgb(lin.r)), clampByte(255 * linearToSrgb(lin.g)),
          clampByte(255 * linearToSrgb(lin.b))};
}

Okhsl rgbToOkhsl(int r, int g, int b) {
  Oklab lab = linearRgbToOklab(srgbToLinear(r / 255.0), srgbToLinear(g / 255.0),
                               srgbToLinear(b / 255.0));
  return oklabToOkhsl(lab.L, lab.a, lab.b);
}

std::string okhslToHex(double h, double s, double l) {
  Rgb c = okhslToRgb(h, s, l);
  // packRgba's default alpha makes the colour opaque, so the text has the six-digit form.
  return formatColor(packRgba(c.r, c.g, c.b));
}

Okhsl hexToOkhsl(std::string_view hex) {
  Rgb c = hexRgb(hex);
  return rgbToOkhsl(c.r, c.g, c.b);
}

// ---- palette building ---------------------------------------------------------------

std::string rampDirection(const std::vector<std::string>& hexes) {
  // Only the two end colours count; equal lightness gives "front".
  if (hexes.size() < 2) return "front";
  return hexToOkhsl(hexes.back()).l < hexToOkhsl(hexes.front()).l ? "back" : "front";
}

std::string shiftHexColor(std::string_view hex, double dh, double ds, double dl) {
  // A grey arrives with h and s at 0, so raising its saturation tints it with hue 0 plus dh.
  Okhsl c = hexToOkhsl(hex);
  double h = std::fmod(std::fmod(c.h + dh / 360, 1.0) + 1, 1.0);
  double s = std::clamp(c.s + ds / 100, 0.0, 1.0);
  double l = std::clamp(c.l + dl / 100, 0.0, 1.0);
  return okhslToHex(h, s, l);
}

std::vector<std::string> oklabRamp(std::string_view from, std::string_view to, double n,
                                   double twistDegrees) {
  // Written as a negated range so that NaN is rejected as well. The upper limit also bounds the
  // integer cast and the reservation.
  if (!(n >= 2 && n <= kMaxRampLength) || n != std::floor(n)) return {};
  auto toLab = [](std::string_view hex) {
    Rgb c = hexRgb(hex);
    return linearRgbToOklab(srgbToLinear(c.r / 255.0), srgbToLinear(c.g / 255.0),
                            srgbToLinear(c.b / 255.0));
  };
  Oklab p = toLab(from), q = toLab(to);
  int count = static_cast<int>(n);
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(count));
  // The ends are copied as text and not converted, so rounding cannot change them. The seven-unit
  // cut removes alpha: "#FF0000AA" becomes "#ff0000".
  out.push_back(lowerPrefix(from, 7));
  for (int i = 1; i <= count - 2; ++i) {
    // Five colours give t = 0.25, 0.5 and 0.75 here; with two the loop does not run.
    double t = i / (n - 1);
    double L = p.L + (q.L - p.L) * t;
    double a = p.a + (q.a - p.a) * t;
    double b = p.b + (q.b - p.b) * t;
    if (twistDegrees != 0) {
      // The sine is 0 at both ends and 1 in the middle, so a twist of 90 degrees turns the plane
      // by about 64 degrees at t = 0.25.
      double theta = twistDegrees * kPi / 180 * std::sin(kPi * t);
      double ra = a * std::cos(theta) - b * std::sin(theta);
      double rb = a * std::sin(theta) + b * std::cos(theta);
      a = ra;
      b = rb;
    }
    Okhsl c = oklabToOkhsl(L, a, b);
    // Clamping s draws a colour outside the gamut back to its edge while keeping hue and
    // lightness.
    out.push_back(okhslToHex(c.h, std::clamp(c.s, 0.0, 1.0), std::clamp(c.l, 0.0, 1.0)));
  }
  out.push_back(lowerPrefix(to, 7));
  return out;
}

}  // namespace dad
