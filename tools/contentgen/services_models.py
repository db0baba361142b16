"""The UI models of the desktop services: the rewarded video ("ui/rewarded_video"), the game services'
leaderboard and achievements screens ("ui/game_services_leaderboard", "ui/game_services_achievements")
and the notice after a shared screenshot ("ui/share_notice"). Object names are the ones the components
find; depths sit above everything of the race screen and the menus."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import write_json as write  # noqa: E402

NAVY = "#13233ef2"
RIM = "#ffc40099"
GOLD = "#ffc400"
MUTED = "#a9b8d0"


def obj(name, pos=None, comps=None, children=None, active=True):
    o = {"name": name}
    if pos and any(pos):
        o["position"] = [pos[0], pos[1], 0]
    if not active:
        o["active"] = False
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(w, h, depth, color="#ffffff", texture=None, shape=None, radius=None, **kw):
    c = {"type": "UISprite", "width": w, "height": h, "depth": depth, "color": color}
    if texture:
        c["texture"] = texture
    if shape:
        c["shape"] = shape
    if radius is not None:
        c["cornerRadius"] = radius
    c.update(kw)
    return c


def label(w, h, depth, size, text=None, key=None, color="#ffffff", bold=False, **kw):
    c = {"type": "UILabel", "width": w, "height": h, "depth": depth, "fontSize": size, "color": color}
    if key:
        c["key"] = key
    else:
        c["text"] = text or ""
    if bold:
        c["bold"] = True
    c.update(kw)
    return c


def anchor(side="Center", offset=None, stretch=None):
    c = {"type": "UIAnchor", "side": side}
    if offset:
        c["offset"] = offset
    if stretch:
        c["stretch"] = stretch
    return c


def shadowed(**kw):
    kw.setdefault("shadowOffset", [0, -2])
    kw.setdefault("shadowColor", "#00000099")
    return kw


def close_button(name, pos, depth, target_op, comps_extra=None, side=None, offset=None):
    comps = [sprite(76, 76, depth, "#0d1a30e6", shape="Circle"),
             {"type": "UIButton", "pressScale": 0.92, "onClick": [{"target": ".", "operation": target_op}]}]
    if side:
        comps.append(anchor(side, offset))
    return obj(name, pos, comps, [
        obj(name + "_Rim", None, [sprite(82, 82, depth - 1, "#ffffff55", shape="Circle")]),
        obj(name + "_Icon", None, [sprite(34, 34, depth + 1, "#ffffff", "textures/ui/icon_close.png")]),
    ])


# --- The rewarded video --------------------------------------------------------------------------------

def rewarded_video():
    d = 2000
    tile = 1842  # one unit wider than the player's tiles, so two never show a seam
    layers = []

    def pair(name, y, h, depth, texture):
        return [obj(f"{name}_{ab}", (x, y), [sprite(tile, h, depth, texture=texture)])
                for ab, x in (("A", 0), ("B", 1840))]

    # Takes every touch meant for the game underneath; the sky over it is the picture's back.
    layers.append(obj("Video_Backdrop", None, [{"type": "UIWidget", "width": 100, "height": 100, "depth": d},
                                                anchor(stretch="Both"), {"type": "UITouchBlocker"}]))
    layers.append(obj("Video_Sky", None, [sprite(100, 100, d + 1, texture="textures/ads/harbour_sky.png"),
                                           anchor(stretch="Both")]))
    layers.append(obj("Video_Sun", (330, 120), [sprite(300, 300, d + 2, texture="textures/ads/harbour_sun.png")]))
    layers += pair("Video_Skyline", 75, 230, d + 3, "textures/ads/harbour_skyline.png")
    layers.append(obj("Video_Sea", None, [sprite(100, 420, d + 4, texture="textures/ads/harbour_sea.png",
                                                 pivot=[0.5, 1]), anchor("Center", [0, -40], "Width")]))
    layers += pair("Video_Waves_Far", -62, 80, d + 5, "textures/ads/harbour_waves_far.png")
    for i in range(3):
        layers.append(obj(f"Video_Buoy_{i + 1}", (0, -150), [sprite(44, 88, d + 6, texture="textures/ads/buoy.png")]))
    layers.append(obj("Video_Rival", (-240, -168), [sprite(300, 120, d + 7, texture="textures/ads/boat_rival.png")]))
    for i in range(8):
        layers.append(obj(f"Video_Spray_{i + 1}", (-900, -226), [sprite(26, 26, d + 8, "#ffffffdd", shape="Circle")]))
    layers.append(obj("Video_Boat", (-760, -214), [sprite(340, 136, d + 9, texture="textures/ads/boat_player.png")]))
    layers += pair("Video_Waves_Near", -300, 200, d + 10, "textures/ads/harbour_waves_near.png")

    title = obj("Video_Title", (0, 236), [{"type": "UIWidget", "width": 900, "height": 200}], [
        obj("Video_Title_Text", None, [label(1000, 110, d + 12, 96, "HARBOUR RUN", color="#ffffff", bold=True,
                                             outline=6, outlineColor="#1a2a5a", **shadowed(shadowOffset=[0, -6]))]),
        obj("Video_Tagline", (0, -78), [label(900, 56, d + 12, 40, key="label_ad_tagline", color="#ffe27a",
                                              bold=True, outline=3, outlineColor="#3a1f4f", alpha=0)]),
    ])

    stars = [obj(f"Video_End_Star_{i + 1}", (-96 + 48 * i, -150),
                 [sprite(40, 40, d + 23, GOLD, "textures/ui/icon_star.png")]) for i in range(5)]
    end_card = obj("Video_End_Card", None, [{"type": "UIPanel", "alpha": 0}], [
        obj("Video_End_Dim", None, [sprite(100, 100, d + 20, "#0a1020b3"), anchor(stretch="Both")]),
        obj("Video_End_Rim", (0, 10), [sprite(628, 468, d + 21, RIM, shape="Rounded", radius=34)]),
        obj("Video_End_Panel", (0, 10), [sprite(620, 460, d + 22, "#13233e", shape="Rounded", radius=30)]),
        obj("Video_End_Icon", (0, 110), [sprite(190, 190, d + 23, texture="textures/ads/harbour_icon.png")]),
        obj("Video_End_Name", (0, -28), [label(560, 70, d + 23, 56, "Harbour Run", bold=True, **shadowed())]),
        obj("Video_End_Line", (0, -88), [label(560, 44, d + 23, 30, key="label_ad_store_line", color=MUTED)]),
    ] + stars)

    hud = [
        obj("Video_Badge", None, [sprite(140, 36, d + 30, GOLD, shape="Rounded", radius=8),
                                  anchor("TopLeft", [84, -40])], [
            obj("Video_Badge_Text", None, [label(132, 36, d + 31, 19, key="label_ad_badge", color="#13233e", bold=True,
                                                 maxWidth=132)]),
        ]),
        obj("Video_Timer", None, [sprite(360, 64, d + 30, "#0d1a30cc", shape="Rounded", radius=32),
                                  anchor("TopLeft", [344, -40])], [
            obj("Video_Timer_Icon", (-146, 4), [sprite(38, 38, d + 31, GOLD, "textures/ui/icon_coin.png")]),
            obj("Video_Timer_Text", (-10, 6), [label(220, 40, d + 31, 24, key="label_ad_reward_in", maxWidth=220)]),
            obj("Video_Timer_Label", (140, 6), [label(50, 44, d + 31, 34, "6", color=GOLD, bold=True)]),
            obj("Video_Timer_Track", (0, -20), [sprite(320, 8, d + 31, "#ffffff33", shape="Rounded", radius=4)]),
            obj("Video_Timer_Bar", (0, -20), [sprite(320, 8, d + 32, GOLD, shape="Rounded", radius=4)]),
        ]),
        obj("Video_Reward_Done", None, [sprite(360, 64, d + 30, "#2fb05af0", shape="Rounded", radius=32),
                                        anchor("TopLeft", [344, -40])], [
            obj("Video_Reward_Done_Icon", (-146, 0), [sprite(36, 36, d + 31, "#ffffff", "textures/ui/icon_check.png")]),
            obj("Video_Reward_Done_Text", (22, 0), [label(290, 60, d + 31, 24, key="label_ad_reward_earned", bold=True,
                                                          maxWidth=290, **shadowed())]),
        ], active=False),
        close_button("Button_Video_Close", None, d + 41, "closePressed", side="TopRight", offset=[-60, -60]),
    ]

    root = obj("RewardedVideo", None, [
        {"type": "UIRoot"},
        {"type": "RewardedVideoPlayer", "duration": 6, "closableAfter": 3, "duckVolume": 0.2},
    ], [obj("Video_Sound", None, [{"type": "AudioSource", "clip": "ads/harbour_run", "volume": 0.9,
                                   "playOnAwake": True, "ignoreDucking": True}])]
       + layers + [title, end_card] + hud)
    return {"object": root}


# --- The game services' screens -------------------------------------------------------------------------

def card(d, w, h, y=0):
    return [
        obj("Services_Backdrop", None, [sprite(100, 100, d, "#05080fc0"), anchor(stretch="Both"),
                                         {"type": "UITouchBlocker"}]),
        obj("Services_Card_Rim", (0, y), [sprite(w + 8, h + 8, d + 1, RIM, shape="Rounded", radius=34)]),
        obj("Services_Card", (0, y), [sprite(w, h, d + 2, "#13233e", shape="Rounded", radius=30)]),
    ]


def header(d, icon, key, top, w):
    return [
        obj("Services_Title_Icon", (-w / 2 + 70, top), [sprite(56, 56, d + 4, GOLD, f"textures/ui/{icon}.png")]),
        obj("Services_Title", (0, top), [label(w - 240, 64, d + 4, 46, key=key, bold=True, **shadowed())]),
        obj("Services_Player_Icon", (-w / 2 + 70, top - 56), [sprite(30, 30, d + 4, MUTED, "textures/ui/icon_user.png")]),
        obj("Services_Player", (-w / 2 + 100, top - 56), [label(w - 200, 36, d + 4, 26, "", color=MUTED,
                                                                alignment="Left", pivot=[0, 0.5])]),
        obj("Button_Services_Close", (w / 2 - 56, top + 4), [
            sprite(70, 70, d + 5, "#0d1a30", shape="Circle"),
            {"type": "UIButton", "pressScale": 0.92, "onClick": [{"target": ".", "operation": "closePressed"}]},
        ], [obj("Button_Services_Close_Icon", None, [sprite(30, 30, d + 6, "#ffffff", "textures/ui/icon_close.png")])]),
    ]


def back_button(d, y):
    return obj("Button_Services_Back", (0, y), [
        sprite(240, 72, d + 5, "#2fb05a", shape="Rounded", radius=17.6),
        {"type": "UIButton", "pressScale": 0.93, "onClick": [{"target": ".", "operation": "closePressed"}]},
    ], [
        obj("Button_Services_Back_Rim", (0, -6), [sprite(240, 72, d + 4, "#1d7a3c", shape="Rounded", radius=17.6)]),
        obj("Button_Services_Back_Label", None, [label(216, 72, d + 6, 32, key="label_back", bold=True, **shadowed())]),
    ])


def leaderboard():
    d, w, h = 1500, 900, 716
    top = 300
    rows = []
    for i in range(10):
        y = 150 - 44 * i
        n = f"Services_Row_{i + 1}"
        rows.append(obj(n, (0, y), [sprite(800, 38, d + 3, "#1c3356eb", shape="Rounded", radius=10)], [
            obj(n + "_Place", (-330, 0), [label(80, 36, d + 4, 26, "", color=GOLD, bold=True)]),
            obj(n + "_Score", (-60, 0), [label(260, 36, d + 4, 28, "", bold=True)]),
            obj(n + "_Date", (240, 0), [label(300, 36, d + 4, 24, "", color="#d0dcf0")]),
        ]))
    columns = [
        obj("Services_Column_Place", (-330, 196), [label(80, 32, d + 4, 24, "#", color=GOLD, bold=True)]),
        obj("Services_Column_Score", (-60, 196), [label(260, 32, d + 4, 24, key="label_score", color=GOLD, bold=True)]),
        obj("Services_Column_Date", (240, 196), [label(300, 32, d + 4, 24, key="label_date", color=GOLD, bold=True)]),
    ]
    panel = obj("Services_Panel", None, [{"type": "UIPanel", "alpha": 0}],
                card(d, w, h) + header(d, "icon_trophy", "label_leaderboard", top, w) + columns + rows + [
                    obj("Services_Empty", (0, 20), [label(700, 120, d + 4, 32, key="label_leaderboard_empty",
                                                         color=MUTED, maxWidth=680)], active=False),
                    back_button(d, -h / 2 + 50),
                ])
    return {"object": obj("GameServicesLeaderboard", None, [
        {"type": "UIRoot"}, {"type": "GameServicesScreen", "kind": "Leaderboard"}], [panel])}


def achievements():
    d, w, h = 1500, 900, 716
    top = 300
    rows = []
    for i in range(5):
        y = 150 - 86 * i
        n = f"Services_Row_{i + 1}"
        rows.append(obj(n, (0, y), [sprite(820, 76, d + 3, "#1c3356eb", shape="Rounded", radius=14)], [
            obj(n + "_Trophy", (-362, 0), [sprite(52, 52, d + 4, GOLD, "textures/ui/icon_trophy.png")]),
            obj(n + "_Lock", (-362, 0), [sprite(42, 42, d + 4, "#7d8aa3", "textures/ui/icon_lock.png")], active=False),
            obj(n + "_Name", (-320, 14), [label(420, 38, d + 4, 30, "", bold=True, alignment="Left", pivot=[0, 0.5])]),
            obj(n + "_Goal", (-320, -18), [label(420, 30, d + 4, 22, "", color=MUTED, alignment="Left", pivot=[0, 0.5])]),
            obj(n + "_State", (390, 0), [label(300, 36, d + 4, 24, "", alignment="Right", pivot=[1, 0.5])]),
        ]))
    panel = obj("Services_Panel", None, [{"type": "UIPanel", "alpha": 0}],
                card(d, w, h) + header(d, "icon_star", "label_achievements", top, w) + [
                    obj("Services_Summary", (w / 2 - 60, top - 56), [label(300, 36, d + 4, 26, "", color=GOLD, bold=True,
                                                                         alignment="Right", pivot=[1, 0.5])]),
                ] + rows + [back_button(d, -h / 2 + 50)])
    return {"object": obj("GameServicesAchievements", None, [
        {"type": "UIRoot"}, {"type": "GameServicesScreen", "kind": "Achievements"}], [panel])}


# --- The share notice ----------------------------------------------------------------------------------

def share_notice():
    d = 1200
    card_ = obj("Share_Notice_Card", None, [{"type": "UIPanel", "alpha": 0}], [
        obj("Share_Notice_Rim", None, [sprite(788, 128, d, RIM, shape="Rounded", radius=26)]),
        obj("Share_Notice_Back", None, [sprite(780, 120, d + 1, NAVY, shape="Rounded", radius=22)]),
        obj("Share_Notice_Icon", (-330, 0), [sprite(64, 64, d + 2, GOLD, "textures/ui/icon_camera.png")]),
        obj("Share_Notice_Title", (-280, 30), [label(640, 40, d + 2, 30, "", bold=True, alignment="Left",
                                                     pivot=[0, 0.5], **shadowed())]),
        obj("Share_Notice_Path", (-280, -4), [label(640, 30, d + 2, 20, "", color="#d0dcf0", alignment="Left",
                                                    pivot=[0, 0.5])]),
        obj("Share_Notice_Note", (-280, -34), [label(640, 28, d + 2, 20, "", color=GOLD, alignment="Left",
                                                     pivot=[0, 0.5])]),
    ])
    root = obj("Share_Notice", None, [{"type": "UIRoot"}, {"type": "ShareNotice"}], [
        obj("Share_Notice_Anchor", None, [anchor("Top", [0, -96])], [card_]),
    ])
    return {"object": root}


def main():
    write("ui/rewarded_video", rewarded_video())
    write("ui/game_services_leaderboard", leaderboard())
    write("ui/game_services_achievements", achievements())
    write("ui/share_notice", share_notice())


if __name__ == "__main__":
    main()
