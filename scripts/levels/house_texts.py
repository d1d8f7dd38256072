"""The house's texts in the game's seven languages, written into the language tables by
make_house.py (each after the opening level's texts of its kind). One voice: short lines,
the dread of a place that wants to be walked through. The translations follow each
language's typography (French spaces before : ; ? ! are non-breaking) and the tables' own
choices: French notes say "tu" and the endings "vous", German says "du", Russian endings
"вы", Spanish "tú", Portuguese "você"; a gendered first person is masculine.
"""


NB = "\u00a0"
TEXTS = {
    "start_text6": {
        "en": "Stone under me, and a bed I never lay down in. Someone carried me here.",
        "fr": "De la pierre sous moi, et un lit où je ne me suis jamais couché. Quelqu'un m'a porté ici.",
        "de": "Stein unter mir und ein Bett, in das ich mich nie gelegt habe. Jemand hat mich hergetragen.",
        "pt": "Pedra embaixo de mim, e uma cama em que nunca me deitei. Alguém me carregou até aqui.",
        "ru": "Подо мной камень, и кровать, на которую я не ложился. Кто-то принёс меня сюда.",
        "es": "Piedra debajo de mí, y una cama en la que nunca me acosté. Alguien me trajo hasta aquí.",
        "tr": "Altımda taş, hiç uzanmadığım bir yatak. Biri beni buraya taşımış.",
    },
    "start_text7": {
        "en": "Above me the boards creak. Then nothing. Then again, nearer the stairs.",
        "fr": f"Au-dessus, le plancher craque. Puis plus rien. Puis encore, plus près de l'escalier.",
        "de": "Über mir knarren die Dielen. Dann nichts. Dann wieder, näher an der Treppe.",
        "pt": "Lá em cima, as tábuas rangem. Depois, nada. Depois de novo, mais perto da escada.",
        "ru": "Наверху скрипят половицы. Потом тишина. Потом снова — ближе к лестнице.",
        "es": "Arriba crujen las tablas. Luego nada. Luego otra vez, más cerca de la escalera.",
        "tr": "Yukarıda tahtalar gıcırdıyor. Sonra hiçbir şey. Sonra yine, merdivene daha yakın.",
    },
    "start_text8": {
        "en": "There was someone at the far end. There was. There is no one now.",
        "fr": "Il y avait quelqu'un, tout au fond. Il y avait quelqu'un. Il n'y a plus personne.",
        "de": "Da hinten stand jemand. Da stand jemand. Jetzt ist dort niemand.",
        "pt": "Havia alguém lá no fundo. Havia. Agora não há ninguém.",
        "ru": "В дальнем конце кто-то стоял. Стоял. Теперь там никого.",
        "es": "Había alguien al fondo. Lo había. Ahora no hay nadie.",
        "tr": "En uçta biri vardı. Vardı. Şimdi kimse yok.",
    },
    "start_text9": {
        "en": "The fog is thick out here. And something in it is breathing.",
        "fr": "Le brouillard est épais, dehors. Et quelque chose y respire.",
        "de": "Draußen ist der Nebel dicht. Und etwas darin atmet.",
        "pt": "A neblina é densa aqui fora. E alguma coisa nela está respirando.",
        "ru": "Снаружи густой туман. И в нём что-то дышит.",
        "es": "Aquí fuera la niebla es espesa. Y algo respira dentro de ella.",
        "tr": "Dışarıda sis koyu. Ve içinde bir şey nefes alıyor.",
    },
    "note_002": {
        "en": "If you are awake, listen. The door is locked on this side too. He leaves the key on the shelves. He wants us to climb.",
        "fr": f"Si tu es réveillé, écoute. La porte est fermée de ce côté aussi. Il laisse la clé sur les étagères. Il veut qu'on monte.",
        "de": "Wenn du wach bist, hör zu. Die Tür ist auch von dieser Seite verschlossen. Er lässt den Schlüssel im Regal. Er will, dass wir hinaufsteigen.",
        "pt": "Se você acordou, escute. A porta também está trancada deste lado. Ele deixa a chave na estante. Ele quer que a gente suba.",
        "ru": "Если ты очнулся, слушай. Дверь заперта и с этой стороны. Ключ он оставляет на полках. Он хочет, чтобы мы поднимались.",
        "es": "Si estás despierto, escucha. La puerta también está cerrada por este lado. Deja la llave en los estantes. Quiere que subamos.",
        "tr": "Uyandıysan dinle. Kapı bu taraftan da kilitli. Anahtarı raflara bırakıyor. Yukarı çıkmamızı istiyor.",
    },
    "note_003": {
        "en": "Going up I counted the stairs: fifteen, sixteen, sixteen. Coming down I counted one more. Don't count.",
        "fr": f"En montant, j'ai compté les marches{NB}: quinze, seize, seize. En descendant, j'en ai compté une de plus. Ne compte pas.",
        "de": "Beim Hinaufgehen habe ich die Stufen gezählt: fünfzehn, sechzehn, sechzehn. Beim Hinuntergehen war es eine mehr. Zähl nicht.",
        "pt": "Subindo, contei os degraus: quinze, dezesseis, dezesseis. Descendo, contei um a mais. Não conte.",
        "ru": "Поднимаясь, я считал ступени: пятнадцать, шестнадцать, шестнадцать. Спускаясь, насчитал на одну больше. Не считай.",
        "es": "Al subir conté los escalones: quince, dieciséis, dieciséis. Al bajar conté uno más. No cuentes.",
        "tr": "Çıkarken basamakları saydım: on beş, on altı, on altı. İnerken bir fazla saydım. Sayma.",
    },
    "note_004": {
        "en": "This is where he keeps what he took from us. The front door key is here too. He means you to find it. Go anyway.",
        "fr": "C'est ici qu'il garde ce qu'il nous a pris. La clé de la porte d'entrée est là aussi. Il veut que tu la trouves. Pars quand même.",
        "de": "Hier bewahrt er auf, was er uns genommen hat. Der Schlüssel zur Haustür liegt auch hier. Er will, dass du ihn findest. Geh trotzdem.",
        "pt": "É aqui que ele guarda o que tirou de nós. A chave da porta da frente também está aqui. Ele quer que você a encontre. Vá mesmo assim.",
        "ru": "Здесь он хранит то, что у нас забрал. Ключ от входной двери тоже здесь. Он хочет, чтобы ты его нашёл. Всё равно уходи.",
        "es": "Aquí guarda lo que nos quitó. La llave de la puerta principal también está aquí. Quiere que la encuentres. Vete de todos modos.",
        "tr": "Bizden aldıklarını burada saklıyor. Ön kapının anahtarı da burada. Onu bulmanı istiyor. Yine de git.",
    },
    "task002_0": {
        "en": "Find a way out of the house.",
        "fr": "Trouver un moyen de sortir de la maison.",
        "de": "Finde einen Weg aus dem Haus.",
        "pt": "Encontre um jeito de sair da casa.",
        "ru": "Найти выход из дома.",
        "es": "Encuentra una salida de la casa.",
        "tr": "Evden çıkmanın bir yolunu bul.",
    },
    "task002_1": {
        "en": "Open the front door.",
        "fr": "Ouvrir la porte d'entrée.",
        "de": "Öffne die Haustür.",
        "pt": "Abra a porta da frente.",
        "ru": "Открыть входную дверь.",
        "es": "Abre la puerta principal.",
        "tr": "Ön kapıyı aç.",
    },
    "game_end_002": {
        "en": "The yard gate gives, and you run into the fog.\\nBehind you, the house waits for the next one.",
        "fr": "Le portail cède, et vous courez dans le brouillard.\\nDerrière vous, la maison attend le suivant.",
        "de": "Das Hoftor gibt nach, und du rennst in den Nebel.\\nHinter dir wartet das Haus auf den Nächsten.",
        "pt": "O portão cede, e você corre para a neblina.\\nAtrás de você, a casa espera o próximo.",
        "ru": "Ворота поддаются, и вы бежите в туман.\\nЗа вашей спиной дом ждёт следующего.",
        "es": "La verja cede y corres hacia la niebla.\\nDetrás de ti, la casa espera al siguiente.",
        "tr": "Avlu kapısı açılıyor ve sise doğru koşuyorsun.\\nArkanda ev, sıradakini bekliyor.",
    },
    "game_end_003": {
        "en": "The gate gives. You carry the others' notes with you.\\nTheir names will be read.",
        "fr": "Le portail cède. Vous emportez les mots des autres.\\nOn lira leurs noms.",
        "de": "Das Tor gibt nach. Du trägst die Zettel der anderen bei dir.\\nMan wird ihre Namen lesen.",
        "pt": "O portão cede. Você leva os bilhetes dos outros.\\nOs nomes deles serão lidos.",
        "ru": "Ворота поддаются. Вы уносите записки других.\\nИх имена прочтут.",
        "es": "La verja cede. Llevas contigo las notas de los otros.\\nAlguien leerá sus nombres.",
        "tr": "Kapı açılıyor. Ötekilerin notları yanında.\\nİsimleri okunacak.",
    },
}

# Where each key goes in the tables: after the last key of its kind that is already there.
AFTER = {"start_text": "start_text5", "note_": "note_001", "task002": "task001_1",
         "game_end": "game_end_001"}
