"""Adds the door to ENiGMA½'s doors menu: a menu entry of its own and the menu's command
BCV that opens it. Run in the board's folder with the door's path and the applications'
folder."""
import re, sys
door, apps = sys.argv[1:]
path = 'config/menus/new_enigma_bbs-doors.hjson'
menu = open(path).read()
entry = """doorBcvApp: {
            desc: BCV application
            module: abracadabra
            config: {
                name: bcvapp
                dropFileType: DOOR32
                cmd: %s
                args: [ "--door", "{dropFilePath}", "--applications", "%s",
                        "--idle-minutes", "5" ]
                io: stdio
                nodeMax: 4
                tooManyArt: DOORMANY
            }
        }

        """ % (door, apps)
command = """submit: [
                {
                    value: { command: "BCV" }
                    action: @menu:doorBcvApp
                }"""
menu, entries = re.subn(r'(?=doorAbracadabraExample: \{)', lambda _: entry, menu, count=1)
menu, commands = re.subn(r'submit: \[', lambda _: command, menu, count=1)
if (entries, commands) != (1, 1): sys.exit('the doors menu is not laid out as expected')
open(path, 'w').write(menu)
